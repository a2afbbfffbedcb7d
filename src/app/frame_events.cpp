// Frame-level handlers: the three that only consume their event, Exit, and the key hook
// that delivers the single-key shortcuts.
#include "app/frame.h"

#include <wx/textentry.h>

#include "ui/ids.h"

void MyFrame::OnFrameKillFocus(wxFocusEvent&) {}
// Consuming the size event keeps the toolkit from stretching the panel over the client
// area; the panel keeps the size its sizer gives it.
void MyFrame::OnFrameSize(wxSizeEvent&) {}
void MyFrame::OnFrameLeftDoubleClick(wxMouseEvent&) {}

void MyFrame::OnExit(wxCommandEvent&) { Close(true); }

namespace {
// The command of a plain key (no Ctrl, Alt or Meta), or 0.
int ShortcutCommand(const wxKeyEvent& event) {
  const int modifiers = event.GetModifiers();
  if (modifiers & ~wxMOD_SHIFT) return 0;
  const bool shift = modifiers == wxMOD_SHIFT;
  switch (event.GetKeyCode()) {
    case 'A':
      return shift ? ids::RightAdd : ids::LeftAdd;
    case 'P':
      return shift ? ids::RightPlay : ids::LeftPlay;
    case 'S':
      return shift ? ids::RightStop : ids::LeftStop;
    default:
      return 0;
  }
}

bool IsTextEntry(wxWindow* window) {
  // A combo box's text field may be a child of the control that carries the id.
  for (int depth = 0; window && depth < 2; ++depth, window = window->GetParent()) {
    if (dynamic_cast<wxTextEntry*>(window)) return true;
  }
  return false;
}
}  // namespace

// The menu accelerators of the six plain keys do not fire while a list view has the focus
// (it keeps letters for type-ahead), so the hook delivers them from every focus but a text
// entry, where typing must type.
void MyFrame::OnCharHook(wxKeyEvent& event) {
  const int command = ShortcutCommand(event);
  if (command == 0 || IsTextEntry(wxWindow::FindFocus())) {
    event.Skip();
    return;
  }
  wxCommandEvent menu(wxEVT_MENU, command);
  menu.SetEventObject(this);
  ProcessWindowEvent(menu);
}
