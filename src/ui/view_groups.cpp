// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::ShowGroup(wxSizer*, bool) {}
void MyFrame::RefitFrame() {}
void MyFrame::SetToggle(int, int, bool, const wxString&) {}
