// Placeholder: filled in by its own change.
#include "ui/main_panel.h"
#include <wx/sizer.h>
#include <wx/window.h>
PanelGroups g_panelGroups;
wxSizer* MainPanelLayout(wxWindow* parent, bool fit, bool setSizer) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  g_panelGroups.main = sizer;
  // Without setSizer the parent does not take ownership of the sizer, the caller must, and `fit`
  // has no effect.
  if (setSizer) {
    parent->SetSizer(sizer);
    if (fit) sizer->SetSizeHints(parent);
  }
  return sizer;
}
