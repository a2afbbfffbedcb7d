/*
 * Shows or removes the tooltip as the mouse moves from row to row.
 */
#include "gui/playlist/unplayable_look.h"

#include <wx/listctrl.h>

#include "audio/sound_source.h"
#include "gui/playlist/playlist.h"

void ShowUnplayableTips(MyPlayList* list) {
  wxListCtrl* view = list->View();
  // The rows are drawn on an inner window of the view, which gets the mouse.
  wxWindow* rows = view;
  for (wxWindow* child : view->GetChildren()) {
    if (wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow") rows = child;
  }
  rows->Bind(wxEVT_MOTION, [list, view, rows](wxMouseEvent& event) {
    // Lets the list's own motion handling run too.
    event.Skip();
    int flags = 0;
    const long row = view->HitTest(event.GetPosition(), flags);
    // HitTest gives -1 off the rows, and GetSource does not check its index.
    const bool marked = row >= 0 && row < list->Count() && list->GetSource(row)->unplayable;
    const wxString tip = marked ? wxString(kUnplayableTip) : wxString();
    // Touches the tooltip only on a change, not at every motion.
    if (rows->GetToolTipText() != tip) {
      if (tip.empty()) rows->UnsetToolTip();
      else rows->SetToolTip(tip);
    }
  });
}
