// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the decks' reports of each start and end of a play into the history's records:
// what a deck started is noted (its path, tags, length, measured loudness, gain and the
// time), and the record is written when the deck reports its end. No toolkit.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "decks/deck_ports.h"
#include "decks/play_report.h"
#include "history/history_files.h"

namespace history {

// The history's words for how a play ended: EndedByName's, with a failure's reason.
std::string EndedText(EndedBy how, const std::string& reason);

class PlayLog {
 public:
  using Now = std::function<WallClock::time_point()>;
  PlayLog(HistoryWriter& writer, const LoudnessLookup& loudness, Now now = WallClock::now);

  void Started(const PlayStart& start);
  // The play's gain from now on, and its loudness, measured by now.
  void LevelSet(const PlayLevel& level);
  // Writes the record of the deck's play; an end without its start (a track that failed
  // to start) is written as a play that began and ended then, how it started left empty.
  // A failed write is the writer's to report (HistoryWriter::TakeFailure).
  void Ended(const PlayEnd& end);
  // The program ends with plays under way: each is written as stopped, heard for the
  // time since it began.
  void EndAll();

 private:
  HistoryWriter& writer_;
  const LoudnessLookup& loudness_;
  Now now_;
  std::array<std::optional<PlayRecord>, 2> playing_;  // left, right
};

}  // namespace history
