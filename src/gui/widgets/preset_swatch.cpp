// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/preset_swatch.h"

#include <wx/button.h>

#include "gui/widgets/accessible.h"

// Turns a plain window into a small clickable control: the constructor binds the left button's
// release to OnLeftUp, which sends a button event from this window if the pointer is still inside.
PresetSwatch::PresetSwatch(wxWindow* parent, int id, const wxSize& size, const wxString& tip)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE) {
  SetBackgroundColour(*wxBLACK);
  SetMinSize(size);
  SetToolTip(tip);
  accessible::ShowAsButton(this, tip);
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_LEFT_UP, &PresetSwatch::OnLeftUp, this);
}

void PresetSwatch::OnLeftUp(wxMouseEvent& event) {
  // Skipped first, so the default handling runs on both paths.
  event.Skip();
  if (!GetClientRect().Contains(event.GetPosition())) return;  // released elsewhere
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}
