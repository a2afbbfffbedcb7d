// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/play_history.h"

PlayHistory::PlayHistory(const LoudnessLookup& loudness) : log_(writer_, loudness) {}

void PlayHistory::Ended(const PlayEnd& end) {
  log_.Ended(end);
  // A play without an entry is only logged. One that failed after 1 ms heard still counts, and a
  // repeat adds nothing to the set.
  if (end.track && (end.how != EndedBy::kFailed || end.heardMs > 0)) played_.insert(end.track);
}

std::vector<MySoundSource*> PlayHistory::TakePlayed() {
  std::vector<MySoundSource*> entries(played_.begin(), played_.end());
  played_.clear();
  return entries;
}
