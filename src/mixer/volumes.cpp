// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::ApplyDeckVolume(int) {}
void MyFrame::SetCrossfader(int) {}
void MyFrame::SetAutoCrossfade(bool) {}
void MyFrame::SetMasterVolumeVisible(bool) {}
void MyFrame::EarlyStartStep(int, long) {}
void MyFrame::OnCrossfader(wxCommandEvent&) {}
void MyFrame::OnDeckVolume(wxCommandEvent&) {}
void MyFrame::OnMasterVolume(wxCommandEvent&) {}
void MyFrame::OnAutoCrossfadeMenu(wxCommandEvent&) {}
void MyFrame::OnAutoCrossfadeTool(wxCommandEvent&) {}
void MyFrame::OnShowMasterVolumeMenu(wxCommandEvent&) {}
void MyFrame::OnShowMasterVolumeTool(wxCommandEvent&) {}
