// SPDX-License-Identifier: GPL-3.0-or-later
// Both playlists kept between runs without asking: restored at the start when no
// playlist file is named on the command line, written shortly after each change and
// when the window goes (PlaylistKeeper), so that a quit, a crash or a kill loses at most
// the last moment of edits.
#include <wx/msgdlg.h>

#include <cstdio>
#include <system_error>
#include <vector>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/frame/playlist_keeper.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/playlist_questions.h"
#include "gui/playlist/selection.h"
#include "gui/session_store.h"
#include "rules/playlist/atomic_file.h"
#include "rules/playlist/kept_playlists.h"
#include "rules/playlist/playlist_file.h"
#include "rules/playlist/regular_file.h"
#include "rules/playlist/save_rules.h"

namespace {

// Far more than the program writes for any playlists (some hundred thousand entries).
constexpr long long kMaxKeptBytes = 256LL << 20;

std::vector<M3uTrack> PathsOf(const MyPlayList* list) {
  std::vector<M3uTrack> tracks;
  tracks.reserve(list->Count());
  // Lengths are not needed to restore an entry: its probe finds them again.
  for (int i = 0; i < list->Count(); ++i)
    tracks.push_back({list->GetSource(i)->GetPath(), 0, list->GetSource(i)->stopAfter});
  return tracks;
}

std::optional<KeptPlaylists> ReadKeptPlaylists(const std::string& file) {
  bool notRegular = false;
  long long size = 0;
  ReadFile in = OpenRegularFile(file, &notRegular, &size);
  if (!in || size > kMaxKeptBytes) return std::nullopt;
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char buffer[64 * 1024];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
  return ParseKeptPlaylists(text, file);
}

}  // namespace

void MyFrame::StartKeepingPlaylists() {
  // A player beside another keeps none: the first one's stay as they are.
  if (!KeepsSession()) return;
  const std::string file = KeptPlaylistsFile();
  // Two players on one home (no session bus to meet on): the first keeps the playlists,
  // the other keeps none, so that neither writes over the other's edits.
  m_keptLock = FileLock::Take(file + ".lock");
  if (!m_keptLock) {
    std::fprintf(stderr, "zarbel: another player keeps the playlists; this one keeps none\n");
    return;
  }
  const auto snapshot = [this, file] {
    KeptPlaylists kept;
    kept.left = PathsOf(Playlist(kLeft));
    kept.right = PathsOf(Playlist(kRight));
    kept.selectedLeft = SelectedRows(ListView(kLeft));
    kept.selectedRight = SelectedRows(ListView(kRight));
    kept.playlistFile = m_playlistFile;
    kept.fileIdentity = m_playlistIdentity;
    kept.modified = m_modified;
    TellUnkeptEntries(kept);
    return FormatKeptPlaylists(kept, file);
  };
  const auto trouble = [this](const std::string& reason) {
    wxMessageBox(wxString::Format("The playlists could not be kept on the disk:\n%s\n\nThey "
                                  "stay in the window, but a crash would lose the changes "
                                  "since; Ctrl+S saves them in a playlist file. This is said "
                                  "again only after the playlists could be kept once more.",
                                  PathToDisplay(reason)),
                 "Zarbel", wxOK | wxICON_WARNING, this);
  };
  m_keeper = std::make_unique<PlaylistKeeper>(file, snapshot, trouble);
}

void MyFrame::TellUnkeptEntries(const KeptPlaylists& kept) {
  std::vector<M3uTrack> unkept;
  for (const std::vector<M3uTrack>* deck : {&kept.left, &kept.right})
    for (const M3uTrack& track : *deck)
      if (!WritableAsM3uLine(track.path)) unkept.push_back(track);
  // Said when there are more of them than were last told, after the step that added them.
  const bool news = !unkept.empty() && unkept.size() > m_unkeptTold;
  m_unkeptTold = unkept.size();
  if (news) CallAfter([this, unkept] { TellNotKept(this, unkept); });
}

bool MyFrame::RestoreKeptPlaylists() {
  if (!m_keeper) return false;
  const std::optional<KeptPlaylists> kept = ReadKeptPlaylists(KeptPlaylistsFile());
  if (!kept) return false;
  AddPlaylistEntries(kept->entries, true);  // each deck's entries back on that deck
  for (int deck : {kLeft, kRight}) {
    wxListCtrl* view = ListView(deck);
    const std::vector<int>& rows = deck == kLeft ? kept->selectedLeft : kept->selectedRight;
    for (int row : rows) view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The list's current row too: without one, the next plain click adds to the
    // selection instead of replacing it.
    if (!rows.empty()) view->SetItemState(rows.front(), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  }
  m_playlistFile = kept->playlistFile;
  m_playlistIdentity = kept->fileIdentity;
  return kept->modified;
}

void MyFrame::PlaylistsChanged() {
  if (m_keeper) m_keeper->Changed();
  TotalsChanged();
  RunOutLater();
}

void MyFrame::WriteKeptPlaylists() {
  if (m_keeper) m_keeper->WriteNow();
}

void MyFrame::KeepPlaylistFileAsSaved() {
  if (!m_keeper) return;  // not this player's to write
  m_keeper.reset();       // what it was writing is written first
  const std::string file = KeptPlaylistsFile();
  const PlaylistFileText read = ReadPlaylistFileText(m_playlistFile);
  if (!read.adoptable) {
    std::remove(file.c_str());  // nothing left to come back to
    return;
  }
  KeptPlaylists kept;
  for (const PlaylistEntry& entry : read.entries)
    (entry.rightDeck ? kept.right : kept.left).push_back({entry.path, 0, entry.stopAfter});
  kept.playlistFile = m_playlistFile;
  kept.fileIdentity = read.identity;
  try {
    MakeParentFolders(file);
    ReplaceFileContents(file, FormatKeptPlaylists(kept, file));
  } catch (const std::system_error&) {
    std::remove(file.c_str());  // the thrown-away changes must not come back
  }
}
