// SPDX-License-Identifier: GPL-3.0-or-later
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "gui/frame/frame.h"
#include "gui/playlist/folder_choice.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/playable_files.h"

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
  FolderChoiceHook folders(&dialog);
  dialog.SetCustomizeHook(folders);
  const int answer = dialog.ShowModal();
  std::vector<std::string> paths;
  if (folders.Wanted()) {
    // The folder chooser opens where the file chooser was, as far as the toolkit tells.
    const wxString selected = dialog.GetCurrentlySelectedFilename();
    wxString start = selected.empty() ? dialog.GetDirectory() : wxFileName(selected).GetPath();
    paths = AskFolders(this, dialog.GetMessage(), start.empty() ? wxGetCwd() : start);
  } else if (answer == wxID_OK) {
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    for (const wxString& path : chosen) paths.push_back(PathFromWx(path));
  }
  if (!paths.empty()) AddChosenFiles(left ? kLeft : kRight, paths);
}

void MyFrame::AddChosenFiles(int deck, const std::vector<std::string>& chosen) {
  // A folder stands for its playable files, in name order, as on the command line.
  std::vector<std::string> paths;
  for (const std::string& path : chosen) AppendNamedPath(path, m_allowCd, &paths);
  if (paths.empty()) return;  // folders with nothing to play
  MyPlayList* list = Playlist(deck);
  {
    LongWork work(this, paths.size());
    list->InsertInOrder(paths, list->PlaceAfterSelection(), work);
  }
  PlaylistsEdited();
}

void MyFrame::OnAddFiles(wxCommandEvent& event) { AddFilesDialog(event.GetId()); }
