// SPDX-License-Identifier: GPL-3.0-or-later
// What a later launch hands to the running player (gui/desktop/one_player.h).
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/playlist.h"
#include "rules/playlist/playable_files.h"
#include "rules/playlist/web_address.h"
#include "rules/session/session_rules.h"

void MyFrame::TakeHandedOver(const std::vector<std::string>& items) {
  if (IsIconized()) Iconize(false);
  Raise();
  if (items.empty()) return;
  MyPlayList* left = Playlist(kLeft);
  int before = left->Count();
  std::vector<std::string> tracks;
  const auto addTracks = [&] {
    if (tracks.empty()) return;
    LongWork work(this, tracks.size());
    InSlices(tracks, work,
             [left](const std::vector<std::string>& slice) { left->AddFiles(slice); });
    tracks.clear();
    PlaylistsEdited();
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (IsWebAddress(item)) {
      tracks.push_back(item);
    } else if (ClassifyArgument(item) == ArgumentKind::Playlist) {
      addTracks();
      const bool load = i == 0;
      if (load && !SettleUnsavedChanges("loading another playlist")) continue;
      OpenPlaylistFile(item, load);
      if (load) before = 0;  // the loaded playlist is what was given
    } else {
      AppendNamedPath(item, m_allowCd, &tracks);
    }
  }
  addTracks();
  // A mix under way goes on; a player at rest plays what it was given.
  if (!m_mix->At(kLeft).Plays() && !m_mix->At(kRight).Plays() && left->Count() > before)
    m_mix->Play(kLeft, left->GetSource(before));
}
