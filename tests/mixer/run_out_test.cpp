// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/run_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<RunRow> Rows(std::initializer_list<long> seconds) {
  std::vector<RunRow> rows;
  for (long s : seconds) rows.push_back({s < 0 ? -1 : s * 1000, false});
  return rows;
}

// Both decks' rows; the left deck plays its row `leftCurrent` with `leftMs` to go.
RunState Playing(std::vector<RunRow> left, std::vector<RunRow> right, int leftCurrent,
                 long leftMs) {
  RunState s;
  s.rows[0] = std::move(left);
  s.rows[1] = std::move(right);
  s.decks.deck[0] = {-1, leftCurrent, static_cast<int>(s.rows[0].size())};
  s.decks.deck[1] = {-1, -1, static_cast<int>(s.rows[1].size())};
  s.leading = 1;
  s.leadingLeftMs = leftMs;
  s.fadeInMs[0] = s.fadeInMs[1] = 2000;
  s.autoCrossfade = true;
  return s;
}

TEST(RunOut, FollowsTheDecksThroughTheMix) {
  struct Case {
    const char* what;
    RunState state;
    long countdown, endOfMix, leftEnds, rightEnds;
    int leftUnknown, rightUnknown;
    bool endless;
  };
  std::vector<Case> cases;
  {
    // L0 (10 s to go), then R0 2 s before L0's end (also on a right deck that never
    // played), then L1 2 s before R0's end, then R1 2 s before L1's end.
    RunState s = Playing(Rows({60, 20}), Rows({30, 40}), 0, 10000);
    cases.push_back({"alternating decks", s, 8000, 8000 + 28000 + 18000 + 40000,
                     8000 + 28000 + 20000, 8000 + 28000 + 18000 + 40000, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20}), Rows({30, 40}), 0, 10000);
    s.decks.deck[1].current = 0;  // the right deck played before: it starts early
    cases.push_back({"the right deck starts early", s, 8000, 8000 + 40000 + 18000,
                     8000 + 40000 - 2000 + 20000, 8000 + 40000, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20, 5}), {}, 0, 10000);
    s.autoCrossfade = false;
    s.mixer = false;  // player mode: one track after the other, no overlap
    cases.push_back({"player mode", s, 10000, 35000, 35000, -1, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20, 5}), {}, 0, 10000);
    s.autoCrossfade = false;  // mixer mode without automatic crossfade: the deck stops
    cases.push_back({"no automatic crossfade", s, -1, 10000, 10000, -1, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20, 5}), {}, 0, 10000);
    s.rows[0][1].stopAfter = true;
    cases.push_back({"stop after the next row", s, 10000, 30000, 30000, -1, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20, 5}), {}, 0, 10000);
    s.rows[0][0].stopAfter = true;
    cases.push_back({"stop after the playing row", s, -1, 10000, 10000, -1, 0, 0, false});
  }
  {
    RunState s = Playing(Rows({60, -1, 5, -1}), {}, 0, 10000);
    cases.push_back({"unknown lengths count as none", s, 10000, 15000, 15000, -1, 2, 0, false});
  }
  {
    RunState s = Playing(Rows({60, 20}), {}, 0, 10000);
    s.decks.loop = true;
    cases.push_back({"loop mode", s, 10000, -1, -1, -1, 0, 0, true});
  }
  {
    RunState s = Playing(Rows({60, 20, 5}), Rows({7, 8}), 1, 0);
    s.leading = 0;  // nothing plays: each list alone from its current row
    cases.push_back({"nothing plays", s, -1, -1, 25000, 15000, 0, 0, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunOut out = PlanRunOut(c.state);
    EXPECT_EQ(out.countdownMs, c.countdown);
    EXPECT_EQ(out.endOfMixMs, c.endOfMix);
    EXPECT_EQ(out.endsInMs[0], c.leftEnds);
    EXPECT_EQ(out.endsInMs[1], c.rightEnds);
    EXPECT_EQ(out.unknown[0], c.leftUnknown);
    EXPECT_EQ(out.unknown[1], c.rightUnknown);
    EXPECT_EQ(out.endless, c.endless);
  }
  // A playlist none of whose rows plays again is done, not empty.
  RunState s = Playing(Rows({60}), Rows({30}), 0, 10000);
  s.decks.deck[1].current = 0;
  const RunOut out = PlanRunOut(s);
  EXPECT_EQ(out.endsInMs[1], -1);
  EXPECT_TRUE(out.done[1]);
  EXPECT_FALSE(out.done[0]);
}

TEST(RunOut, Texts) {
  EXPECT_EQ(CountdownText(-1), "--:--");
  EXPECT_EQ(CountdownText(0), "00:00");
  EXPECT_EQ(CountdownText(1), "00:01");  // whole seconds rounded up: 0 only at the start
  EXPECT_EQ(CountdownText(61000), "01:01");
  const long evening = (21L * 3600 + 43 * 60 + 5) * 1000;
  RunOut out;
  out.endsInMs[0] = 5000;
  out.endsInMs[1] = 3 * 3600000L;
  out.unknown[1] = 2;
  EXPECT_EQ(RunsOutText("Left", out, 0, evening), "Left ends 21:43:10");
  EXPECT_EQ(RunsOutText("Right", out, 1, evening),
            "Right ends 00:43:05 + 2 unknown");  // past midnight
  out.endsInMs[1] = -1;
  EXPECT_EQ(RunsOutText("Right", out, 1, evening), "Right empty");
  out.done[1] = true;
  EXPECT_EQ(RunsOutText("Right", out, 1, evening), "Right done");
  out.endless = true;
  EXPECT_EQ(RunsOutText("Left", out, 0, evening), "Left loops");
}

// While the decks stand still, an end time moves with the clock: the wait is to the next
// change of the second shown, the sooner of the two lists; none when no clock is shown.
TEST(RunOut, WaitUntilAShownEndTimeChanges) {
  const long evening = (21L * 3600 + 43 * 60 + 5) * 1000;
  RunOut out;
  EXPECT_EQ(MsUntilShownEndChanges(out, evening), -1);  // both empty
  out.endsInMs[0] = 5000;                               // 21:43:10 from 21:43:09.500
  EXPECT_EQ(MsUntilShownEndChanges(out, evening), 500);
  EXPECT_EQ(RunsOutText("Left", out, 0, evening + 499), "Left ends 21:43:10");
  EXPECT_EQ(RunsOutText("Left", out, 0, evening + 500), "Left ends 21:43:11");
  EXPECT_EQ(MsUntilShownEndChanges(out, evening + 500), 1000);
  out.endsInMs[1] = 5300;  // changes 300 ms before the left one
  EXPECT_EQ(MsUntilShownEndChanges(out, evening), 200);
  out.done[1] = true;
  EXPECT_EQ(MsUntilShownEndChanges(out, evening), 500);
  out.endless = true;
  EXPECT_EQ(MsUntilShownEndChanges(out, evening), -1);
}

}  // namespace
