// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::ReadPlaylistFile(const std::string&, bool) {}
bool MyFrame::WritePlaylistFile(const std::string&) { return false; }
void MyFrame::AddRecentPlaylist(const std::string&) {}
void MyFrame::OnLoadPlaylist(wxCommandEvent&) {}
void MyFrame::OnSavePlaylist(wxCommandEvent&) {}
