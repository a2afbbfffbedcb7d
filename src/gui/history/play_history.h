// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the history of what played: the decks' reports written to the
// day's file, and which playlist entries have played since the playlists were last saved
// or loaded (their rows show it). GUI thread only.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "decks/deck_ports.h"
#include "decks/play_report.h"
#include "history/history_files.h"
#include "history/play_log.h"

class MySoundSource;

class PlayHistory {
 public:
  explicit PlayHistory(const LoudnessLookup& loudness);

  void Started(const PlayStart& start) { log_.Started(start); }
  void LevelSet(const PlayLevel& level) { log_.LevelSet(level); }
  // Writes the play's record; its entry counts as played unless it failed before a sound.
  void Ended(const PlayEnd& end);
  // The window closes: plays under way are written as stopped.
  void EndPlaying() { log_.EndAll(); }

  bool Played(const MySoundSource* entry) const {
    return played_.count(const_cast<MySoundSource*>(entry)) != 0;
  }
  // An entry about to be deleted.
  void Forget(MySoundSource* entry) { played_.erase(entry); }
  std::vector<MySoundSource*> PlayedEntries() const { return {played_.begin(), played_.end()}; }
  // The entries played so far, no longer counted as played.
  std::vector<MySoundSource*> TakePlayed();
  // A write that failed, once (see HistoryWriter::TakeFailure).
  bool TakeFailure(std::string* reason) { return writer_.TakeFailure(reason); }
  const std::string& Folder() const { return writer_.Folder(); }

 private:
  history::HistoryWriter writer_;
  history::PlayLog log_;
  std::unordered_set<MySoundSource*> played_;
};
