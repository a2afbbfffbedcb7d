// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/run_out.h"

#include <algorithm>
#include <cstdio>

#include "rules/mix/time_format.h"

namespace {

int Index(int side) { return side == 2 ? 1 : 0; }
int Other(int side) { return side == 2 ? 1 : 2; }

// Where the next track comes from once the deck `side` leads with `left` ms to go, and
// how long before that moment it starts.
struct Next {
  NextPick pick;
  bool early = false;
};

Next NextOf(const RunState& s, int side) {
  const int other = Other(side);
  // Automatic crossfade starts the other deck's next track before the end, also on a deck
  // that never played.
  if (s.autoCrossfade) {
    const NextPick pick = PickNextOnDeck(s.decks, other);
    if (pick.side != 0) return {pick, true};
  }
  // Otherwise the next track follows the end, on whichever deck gets it: with automatic
  // crossfade, or in player mode.
  if (!s.autoCrossfade && (side == 2 || s.mixer)) return {};
  return {PickNextAfterEnd(s.decks, side), false};
}

long RowOutroMs(const RunState& s, int side, int row) {
  const std::vector<RunRow>& rows = s.rows[Index(side)];
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].outroMs : -1;
}

long RowMs(const RunState& s, int side, int row, int* unknown) {
  const std::vector<RunRow>& rows = s.rows[Index(side)];
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[row].ms < 0) {
    ++*unknown;
    return 0;
  }
  return rows[row].ms;
}

bool StopsAfter(const RunState& s, int side, int row) {
  const std::vector<RunRow>& rows = s.rows[Index(side)];
  return row >= 0 && row < static_cast<int>(rows.size()) && rows[row].stopAfter;
}

// Each playlist alone from its current track (or its first row), as when nothing plays.
void PlayedAlone(const RunState& s, RunOut* out) {
  for (int side : {1, 2}) {
    const int i = Index(side);
    const int count = static_cast<int>(s.rows[i].size());
    if (count == 0) continue;
    long total = 0;
    for (int row = std::max(0, s.decks.deck[i].current); row < count; ++row) {
      total += RowMs(s, side, row, &out->unknown[i]);
      if (s.rows[i][row].stopAfter) break;
    }
    out->endsInMs[i] = total;
  }
}

}  // namespace

long CountdownMs(long leadingLeftMs, long incomingFadeInMs, bool early) {
  return std::max(0L, leadingLeftMs - (early ? incomingFadeInMs : 0));
}

RunOut PlanRunOut(RunState s) {
  RunOut out;
  if (s.leading == 0) {
    PlayedAlone(s, &out);
    out.endless = s.decks.loop;
    return out;
  }
  int side = s.leading;
  long now = 0;  // when the leading track started, counted from the present
  long left = s.leadingLeftMs;
  long outroLeft = s.leadingOutroLeftMs;
  auto ends = [&out](int side, long at) {
    long& end = out.endsInMs[Index(side)];
    end = std::max(end, at);
  };
  if (s.otherLeftMs >= 0) ends(Other(side), s.otherLeftMs);
  // Every row at most once, and one round more in loop mode, which then has no end.
  const int bound = static_cast<int>(s.rows[0].size() + s.rows[1].size()) + 2;
  for (int step = 0;; ++step) {
    const int row = s.decks.deck[Index(side)].current;
    ends(side, now + left);
    const Next next = StopsAfter(s, side, row) ? Next{} : NextOf(s, side);
    // An early start begins at the outro when the track has one, else the fade-in's
    // length before the hand-over.
    const long startsAt =
        next.pick.side == 0 ? -1
        : next.early && outroLeft >= 0
            ? now + outroLeft
            : now + CountdownMs(left, s.fadeInMs[Index(next.pick.side)], next.early);
    if (step == 0) {
      out.countdownMs = startsAt;
      out.lastTrack = startsAt < 0;
    }
    if (startsAt < 0) {
      out.endOfMixMs = now + left;
      break;
    }
    if (step >= bound) {
      out.endless = true;
      out.endsInMs[0] = out.endsInMs[1] = -1;
      break;
    }
    // The next track starts: its deck's current row, the selection it played is used up.
    DeckRows& rows = s.decks.deck[Index(next.pick.side)];
    if (rows.selected == next.pick.row) rows.selected = -1;
    rows.current = next.pick.row;
    side = next.pick.side;
    now = startsAt;
    left = RowMs(s, side, next.pick.row, &out.unknown[Index(side)]);
    outroLeft = RowOutroMs(s, side, next.pick.row);
  }
  for (int i : {0, 1}) out.done[i] = !out.endless && out.endsInMs[i] < 0 && !s.rows[i].empty();
  return out;
}

std::string CountdownText(long ms) {
  if (ms < 0) return "--:--";
  return ClockText((ms + 999) / 1000);
}

long MsUntilShownEndChanges(const RunOut& runOut, long nowMs) {
  if (runOut.endless) return -1;
  long soonest = -1;
  for (int i : {0, 1}) {
    if (runOut.done[i] || runOut.endsInMs[i] < 0) continue;
    // RunsOutText rounds to the nearest second: the shown one changes at each half.
    const long wait = 1000 - (nowMs + runOut.endsInMs[i] + 500) % 1000;
    if (soonest < 0 || wait < soonest) soonest = wait;
  }
  return soonest;
}

std::string RunsOutText(const std::string& list, const RunOut& runOut, int index, long nowMs) {
  const long endsInMs = runOut.endsInMs[index];
  const int unknown = runOut.unknown[index];
  if (runOut.endless) return list + " loops";
  if (runOut.done[index]) return list + " done";
  if (endsInMs < 0) return list + " empty";
  constexpr long kDay = 24L * 3600;
  const long at = ((nowMs + endsInMs + 500) / 1000) % kDay;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02ld:%02ld:%02ld", at / 3600, at / 60 % 60, at % 60);
  std::string text = list + " ends " + clock;
  if (unknown > 0) text += " + " + std::to_string(unknown) + " unknown";
  return text;
}
