// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::AddFilesDialog(int) {}
void MyFrame::OnAddFiles(wxCommandEvent&) {}
