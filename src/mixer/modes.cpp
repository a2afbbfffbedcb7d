// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::SetMixerMode(bool) {}
void MyFrame::OnShowMixerMenu(wxCommandEvent&) {}
void MyFrame::OnShowMixerTool(wxCommandEvent&) {}
