// SPDX-License-Identifier: GPL-3.0-or-later
// Frame-level handlers: the two that only consume their event, Exit, and the key hook
// that delivers the menu accelerators.
#include "gui/frame/fade_chooser.h"
#include "gui/frame/frame.h"

#include <wx/textentry.h>

#include <memory>

void MyFrame::OnFrameKillFocus(wxFocusEvent&) {}
void MyFrame::OnFrameLeftDoubleClick(wxMouseEvent&) {}

// A close that the question about unsaved changes may cancel.
void MyFrame::OnExit(wxCommandEvent&) { Close(); }

namespace {
bool IsTextEntry(wxWindow* window) {
  // A combo box's text field may be a child of the control that carries the id.
  for (int depth = 0; window && depth < 2; ++depth, window = window->GetParent()) {
    if (dynamic_cast<wxTextEntry*>(window)) return true;
  }
  return false;
}

// The item of `menu` (or of its submenus) whose accelerator is this key, if any.
wxMenuItem* ItemForKey(wxMenu* menu, const wxKeyEvent& key) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (wxMenu* sub = item->GetSubMenu()) {
      if (wxMenuItem* found = ItemForKey(sub, key)) return found;
      continue;
    }
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    // Accelerator flags and key modifiers use the same bits for Alt, Ctrl and Shift.
    if (accel && accel->GetKeyCode() == key.GetKeyCode() &&
        accel->GetFlags() == key.GetModifiers()) {
      return item;
    }
  }
  return nullptr;
}
}  // namespace

// The toolkit offers a key to the focused control before the menu accelerators, and the
// list views keep every letter, with or without Ctrl, for their type-ahead search: no
// accelerator would fire while a playlist has the focus. The hook therefore runs the
// accelerators itself from every focus but a text entry, where typing must type.
void MyFrame::OnCharHook(wxKeyEvent& event) {
  // An open fade-type chooser takes its keys first, wherever the keyboard is.
  if (m_chooser && m_chooser->OnKey(event)) return;
  wxMenuBar* bar = GetMenuBar();
  if (!bar || IsTextEntry(wxWindow::FindFocus())) {
    event.Skip();
    return;
  }
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    wxMenuItem* item = ItemForKey(bar->GetMenu(i), event);
    if (!item) continue;
    // A greyed item's key is used up here: passed on, the toolkit flipped the check mark
    // of a disabled check item without sending its command.
    if (!item->IsEnabled()) return;
    // As a click on the item would, a check item changes its mark before its command.
    if (item->IsCheckable()) item->Toggle();
    item->GetMenu()->SendEvent(item->GetId(), item->IsCheckable() ? item->IsChecked() : -1);
    return;
  }
  event.Skip();
}
