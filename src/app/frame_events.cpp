// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::OnFrameKillFocus(wxFocusEvent&) {}
void MyFrame::OnFrameSize(wxSizeEvent&) {}
void MyFrame::OnFrameLeftDoubleClick(wxMouseEvent&) {}
void MyFrame::OnExit(wxCommandEvent&) { Close(true); }
void MyFrame::OnCharHook(wxKeyEvent& event) { event.Skip(); }
