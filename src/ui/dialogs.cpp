// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::OnSettings(wxCommandEvent&) {}
void MyFrame::OnAbout(wxCommandEvent&) {}
