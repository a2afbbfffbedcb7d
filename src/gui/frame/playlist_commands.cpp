// SPDX-License-Identifier: GPL-3.0-or-later
// Playlist files: reading and writing both playlists, the load, append and save
// commands, and the recent-playlist list with its two submenus. Reading and the rules
// of saving live in playlist_file, playlist_text and save_rules; what is said to the
// user in playlist_questions.
#include <wx/filedlg.h>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/playlist_questions.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/atomic_file.h"
#include "rules/playlist/m3u.h"
#include "rules/playlist/playlist_file.h"
#include "rules/playlist/recent_list.h"
#include "rules/playlist/save_rules.h"
#include "rules/session/session_rules.h"

namespace {

// Playlists of every kind the program reads first, then its own.
const char kOpenFilter[] =
    "Playlists (*.m3u;*.m3u8;*.pls;*.xspf)|*.m3u;*.m3u8;*.pls;*.xspf;*.M3U;*.M3U8;*.PLS;*.XSPF|"
    "M3U files (*.m3u)|*.m3u";

// A playlist named relative to the working folder (as on the command line), made
// absolute: its entries are relative to its own folder, and the recent list must name
// it from anywhere.
std::string AbsolutePlaylistPath(const std::string& path) {
  if (path.empty() || path[0] == kPathSeparator) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::vector<M3uTrack> TracksOf(const MyPlayList* list) {
  std::vector<M3uTrack> tracks;
  tracks.reserve(list->Count());
  for (int i = 0; i < list->Count(); ++i) {
    MySoundSource* source = list->GetSource(i);
    // Only a stream knows its length here; songs and items that did not open write 0.
    tracks.push_back(
        {source->GetPath(), source->stream ? source->GetLength() : 0L, source->stopAfter});
  }
  return tracks;
}

// Removes every entry of a deck's playlist the way the Remove button does, so that a
// playing deck stops and the current tracks are let go.
void EmptyPlaylist(MyFrame* frame, int deck) {
  wxListCtrl* view = frame->ListView(deck);
  if (view->GetItemCount() == 0) return;
  view->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);  // every row
  frame->RemoveSelected(frame->GetDeck(deck).controls().list);
}

wxMenu* SubMenuOf(wxMenuBar* bar, int id) {
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  return item ? item->GetSubMenu() : nullptr;
}

}  // namespace

bool MyFrame::ReadPlaylistFile(const std::string& playlistPath, bool rightDeckAllowed,
                               std::optional<FileIdentity>* identity) {
  const std::string path = AbsolutePlaylistPath(playlistPath);
  const PlaylistFileText read = ReadPlaylistFileText(path);
  // A file that gives nothing is not taken: a later save would overwrite it.
  if (!read.adoptable) {
    TellNothingRead(this, path, read);
    return false;
  }
  if (identity) *identity = read.identity;
  AddPlaylistEntries(read.entries, rightDeckAllowed);
  AddRecentPlaylist(path);
  return true;
}

void MyFrame::AddPlaylistEntries(const std::vector<PlaylistEntry>& entries, bool rightDeckAllowed) {
  LongWork work(this, entries.size());
  // Entries for one playlist in a row are added together.
  for (size_t from = 0; from < entries.size();) {
    const bool right = entries[from].rightDeck && rightDeckAllowed;
    std::vector<std::string> paths;
    size_t to = from;
    for (; to < entries.size() && (entries[to].rightDeck && rightDeckAllowed) == right; ++to) {
      // A right-deck entry read into the left playlist: the playlists differ from the file.
      if (entries[to].rightDeck && !right) m_modified = true;
      paths.push_back(entries[to].path);
    }
    MyPlayList* list = Playlist(right ? kRight : kLeft);
    const int first = list->Count();
    InSlices(paths, work, [list](const std::vector<std::string>& slice) { list->AddFiles(slice); });
    // The stop-after marks the file kept, on the rows just added.
    for (size_t i = from; i < to; ++i) {
      const int row = first + static_cast<int>(i - from);
      if (!entries[i].stopAfter || row >= list->Count()) continue;
      m_mix->SetStopAfter(list->GetSource(row), true);
      list->View()->ShowRow(row);
    }
    from = to;
  }
}

bool MyFrame::WritePlaylistFile(const std::string& playlistPath, bool* complete) {
  const std::string path = AbsolutePlaylistPath(playlistPath);
  SettleEntries();  // the lengths written are the entries' own
  std::vector<M3uTrack> left = TracksOf(Playlist(kLeft));
  std::vector<M3uTrack> right = TracksOf(Playlist(kRight));
  std::vector<M3uTrack> leftOut = SplitUnwritable(left);
  for (M3uTrack& track : SplitUnwritable(right)) leftOut.push_back(std::move(track));
  if (complete) *complete = leftOut.empty();
  try {
    ReplaceFileContents(path, WriteM3u(left, right, path));
    ForgetPlayedRows();
    if (!leftOut.empty()) TellLeftOut(this, leftOut);
    return true;
  } catch (const std::system_error& error) {
    const wxString reason = wxString::FromUTF8(error.code().message());
    wxMessageBox(wxString::Format("The playlist could not be saved as\n%s\n\n%s.\n\n"
                                  "The file on the disk was not changed.",
                                  PathToDisplay(path), reason),
                 "Save playlist", wxOK | wxICON_ERROR, this);
    return false;
  }
}

void MyFrame::AddRecentPlaylist(const std::string& path) {
  PushRecent(m_recent, path);
  wxMenuBar* bar = GetMenuBar();
  for (int menuId : {int(ids::RecentLoadMenu), int(ids::RecentAppendMenu)}) {
    wxMenu* menu = SubMenuOf(bar, menuId);
    if (!menu) continue;
    const int first = menuId == ids::RecentLoadMenu ? ids::RecentLoadFirst : ids::RecentAppendFirst;
    for (size_t j = 0; j < m_recent.size(); ++j) {
      const int id = first + static_cast<int>(j);
      const wxString label = PathToDisplay(RecentMenuLabel(m_recent[j]));
      if (wxMenuItem* item = menu->FindItem(id)) item->SetItemLabel(label);
      else menu->Append(id, label, "");
    }
    bar->Enable(menuId, true);
  }
}

void MyFrame::OnLoadPlaylist(wxCommandEvent& event) {
  const int id = event.GetId();
  const bool load = id == ids::LoadPlaylist || ids::IsRecentLoad(id);
  if (load && !SettleUnsavedChanges("loading another playlist")) return;
  std::string file;
  if (id == ids::LoadPlaylist || id == ids::AppendPlaylist) {
    wxFileDialog dialog(this, load ? "Load playlist" : "Append playlist", "", "", kOpenFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK) return;
    file = PathFromWx(dialog.GetPath());
  } else {
    const int k = id - (load ? ids::RecentLoadFirst : ids::RecentAppendFirst);
    if (k < 0 || k >= static_cast<int>(m_recent.size())) return;
    file = m_recent[k];  // a copy: reading the file reorders the list
  }
  OpenPlaylistFile(file, load);
}

void MyFrame::OpenPlaylistFile(const std::string& file, bool load) {
  // Read before anything changes: a file that gives nothing leaves all as it was.
  const std::string path = AbsolutePlaylistPath(file);
  const PlaylistFileText read = ReadPlaylistFileText(path);
  if (!read.adoptable) {
    TellNothingRead(this, path, read);
    return;
  }
  if (load) {
    EmptyPlaylist(this, kLeft);
    EmptyPlaylist(this, kRight);
    m_modified = false;
    m_playlistFile = file;
    m_playlistIdentity = read.identity;
  } else if (Playlist(kLeft)->Count() > 0 || Playlist(kRight)->Count() > 0) {
    m_modified = true;
  } else {
    m_playlistFile = file;  // appending to nothing names the playlists like a load
    m_playlistIdentity = read.identity;
  }
  AddPlaylistEntries(read.entries, m_mix->Modes().mixer);
  AddRecentPlaylist(path);
  UpdateTitle();
}

void MyFrame::OnSavePlaylist(wxCommandEvent& event) {
  // A file the program did not write in its own form (another player's, a person's) is
  // never written over without the user naming it: the playlists go to a new name.
  const bool otherKind =
      !m_playlistFile.empty() && HoldsOtherProgramsText(AbsolutePlaylistPath(m_playlistFile));
  if (m_playlistFile.empty() || event.GetId() == ids::SavePlaylistAs || otherKind) {
    const std::string name = AskSaveName(
        this, otherKind ? M3uNameBeside(AbsolutePlaylistPath(m_playlistFile), PathExists) : "");
    if (name.empty()) return;
    m_playlistFile = name;
  } else if (ChangedSince(AbsolutePlaylistPath(m_playlistFile), m_playlistIdentity) &&
             !AskReplaceChangedFile(this, AbsolutePlaylistPath(m_playlistFile))) {
    return;  // another program changed the file since it was read or saved here
  }
  bool complete = true;
  if (WritePlaylistFile(m_playlistFile, &complete)) {
    m_playlistIdentity = FileIdentity::OfPath(AbsolutePlaylistPath(m_playlistFile));
    AddRecentPlaylist(AbsolutePlaylistPath(m_playlistFile));
    m_modified = !complete;  // entries left out are not in the file
  } else {
    m_modified = true;  // the playlists are not in that file
  }
  UpdateTitle();
}
