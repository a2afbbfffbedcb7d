/*
 * Lets the user pick files and inserts them into one deck's playlist. The id of the triggering
 * event decides the deck, and the chosen paths then go to AddChosenFiles, which needs no dialog.
 */
#include <wx/filedlg.h>

#include "app/frame.h"
#include "playlist/long_work.h"
#include "playlist/path_text.h"
#include "playlist/playable_files.h"
#include "playlist/playlist.h"
#include "ui/ids.h"

void MyFrame::AddFilesDialog(int id) {
  const bool left = DeckOf(id).side() == kLeft;
  wxString filters =
      "MP3 files (*.mp3)|*.mp3|WAV files (*.wav)|*.wav|WMA files (*.wma)|*.wma|All files|*.*";
  if (m_allowCd) filters = "CD audio files (*.cda)|*.cda|" + filters;
  // The dialog opens on the first filter: every kind the program plays.
  filters = wxString::FromUTF8(EveryPlayableKindFilter(m_allowCd)) + "|" + filters;
  wxFileDialog dialog(this, left ? "Add to playlist (left)" : "Add to playlist (right)", "", "",
                      filters, wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  // Cancelling leaves the playlist untouched.
  if (dialog.ShowModal() != wxID_OK) return;
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  std::vector<std::string> paths;
  for (const wxString& path : chosen) paths.push_back(PathFromWx(path));
  AddChosenFiles(left ? kLeft : kRight, paths);
}

void MyFrame::AddChosenFiles(int deck, const std::vector<std::string>& paths) {
  MyPlayList* list = Playlist(deck);
  {
    // The inner block ends the LongWork object, and with it the busy cursor and any progress
    // dialog, before PlaylistsEdited runs. Its total is the number of paths.
    LongWork work(this, paths.size());
    list->InsertInOrder(paths, list->PlaceAfterSelection(), work);
  }
  PlaylistsEdited();
}

void MyFrame::OnAddFiles(wxCommandEvent& event) { AddFilesDialog(event.GetId()); }
