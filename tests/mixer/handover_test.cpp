// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/handover.h"

#include <gtest/gtest.h>

namespace {

TEST(Handover, EarlyFadeOutShortensTheRemainingTimeUntilItsEnd) {
  struct Case {
    long outEnd, t, r, remaining;
    bool done;
  } cases[] = {
      {-1, 5000, 60000, 60000, false},    // no hand-over: the track's own time
      {-1, 5000, -20, -20, false},        // past the reported end, untouched
      {13000, 5000, 60000, 7999, false},  // fade now at 5 s with 8 s of fade-out: it runs
      {13000, 12900, 47100, 99, false},  {13000, 13000, 47000, -1, true},
      {13000, 13400, 46600, -401, true},  // a late tick
      {13000, 5000, 3000, 3000, false},   // the track ends before the early fade-out would
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Handover h;
    h.outEndMs = c.outEnd;
    EXPECT_EQ(HandoverRemaining(h, c.t, c.r), c.remaining);
    EXPECT_EQ(HandoverOutDone(h, c.t), c.done);
  }
}

TEST(Handover, LeadingDeckIsTheLatestStartedThatStillPlays) {
  struct Case {
    DeckRun left, right;
    int leading;
  } cases[] = {
      {{false, 0}, {false, 0}, 0}, {{true, 1}, {false, 0}, 1},
      {{false, 5}, {true, 2}, 2},  // the later start has stopped
      {{true, 3}, {true, 4}, 2},   {{true, 7}, {true, 4}, 1},
      {{false, 9}, {false, 8}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeadingDeck(c.left, c.right), c.leading)
        << c.left.plays << c.left.startedAt << c.right.plays << c.right.startedAt;
  }
}

}  // namespace
