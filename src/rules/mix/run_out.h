// SPDX-License-Identifier: GPL-3.0-or-later
// How long until the next hand-over, and when each playlist runs out, if the decks go on as
// the next-track rules and automatic crossfade take them. Pure logic: the decks are rows
// with lengths, and the caller turns the times into clock times.
#pragma once

#include <string>
#include <vector>

#include "rules/mix/next_track.h"

// A row as the run-out sees it.
struct RunRow {
  long ms = -1;  // from its start to its hand-over (its last sound or its end); -1 unknown
  bool stopAfter = false;  // the mix ends after this row
  // From its start to its outro, where the next track starts at that mix point (the next
  // one's fade-in does not move it); -1 for none.
  long outroMs = -1;
};

// What the decks do now.
struct RunState {
  TwoDecks decks;                // both decks as the next-track rules see them
  std::vector<RunRow> rows[2];   // left, right
  int leading = 0;               // the deck started last that still plays (1, 2), 0 for none
  long leadingLeftMs = 0;        // from its position to its hand-over
  long otherLeftMs = -1;         // the other deck, while it still plays; else -1
  long leadingOutroLeftMs = -1;  // from its position to its outro; -1 for none
  long fadeInMs[2] = {0, 0};     // each deck's fade-in: how early it starts before a hand-over
  bool autoCrossfade = false;
  bool mixer = true;  // false: player mode, the left deck alone
};

struct RunOut {
  // To the moment the next track starts (automatic crossfade starts the other deck, or the
  // one deck goes on); -1 when none will. lastTrack: the mix ends with the leading track,
  // and endOfMixMs says when.
  long countdownMs = -1;
  bool lastTrack = false;
  long endOfMixMs = -1;
  // From now to the end of each playlist's last track if played through from its current
  // track; -1 for an empty playlist, and for one none of whose rows will play again (done).
  // Rows of unknown length count as 0 and are counted.
  long endsInMs[2] = {-1, -1};
  bool done[2] = {false, false};
  int unknown[2] = {0, 0};
  bool endless = false;  // loop mode goes round for ever: no end times
};

// The time until the next hand-over alone, for each tick: the leading deck's time to its
// hand-over, less the incoming deck's fade-in when that deck starts early; never below 0.
long CountdownMs(long leadingLeftMs, long incomingFadeInMs, bool early);

RunOut PlanRunOut(RunState state);

// The countdown as shown: whole seconds rounded up, so that 0:00 shows from the moment
// the next track starts; "--:--" for none.
std::string CountdownText(long ms);
// When a playlist (named by `list`) runs out, as a clock time of day from `nowMs` (ms since
// midnight) and `endsInMs` later: "Left ends 21:43:10", with "+ 2 unknown" when rows of
// unknown length were counted; "Left loops" in loop mode; "Left done" when none of its
// rows plays again; "Left empty".
std::string RunsOutText(const std::string& list, const RunOut& runOut, int index, long nowMs);
// From `nowMs` to the moment a clock time RunsOutText shows next changes its second, when
// the decks stand still (each end time moves with the clock); -1 when none shows a clock.
long MsUntilShownEndChanges(const RunOut& runOut, long nowMs);
