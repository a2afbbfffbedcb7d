// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/tick_plan.h"

#include <gtest/gtest.h>

#include "rules/mix/time_format.h"

namespace {

TEST(NextTickDelay, FastWhileSomethingMovesElseAtTheNextNewSecond) {
  const struct {
    const char* what;
    TickMoment m;
    int delay;
  } cases[] = {
      {"elapsed turns first", {12340, 300000, 287660, 0, 0, false}, 700},
      {"remaining turns first", {12000, 300500, 288500, 0, 0, false}, 541},
      {"a hand-over runs", {12000, 300500, 288500, 0, 0, true}, kFastTickMs},
      {"fade-in runs", {4990, 300000, 295010, 5000, 0, false}, kFastTickMs},
      {"fade-in over", {5000, 300500, 295500, 5000, 0, false}, 541},
      {"the watch begins sooner", {290500, 300000, 9500, 0, 8000, false}, 500},
      {"watching the end", {291100, 300000, 8900, 0, 8000, false}, kFastTickMs},
      {"the last second, nothing to lead", {299500, 300000, 500, 0, 0, false}, kFastTickMs},
      {"past the reported length", {300200, 300000, -200, 0, 0, false}, kFastTickMs},
      {"no known length: the end may come at once", {61500, 0, 0, 0, 0, false}, kFastTickMs},
      {"the music ends before the length", {100500, 300000, 20000, 0, 5000, false}, 540},
      {"just before a boundary", {1999, 300000, 298001, 0, 0, false}, 41},
      // Something due before the next tick: the tick lands on it.
      {"an early start due sooner", {12000, 300500, 288500, 0, 0, false, 37}, 37},
      {"an early start due later", {12000, 300500, 288500, 0, 0, false, 900}, 541},
      {"watching, a start due within the tick", {291100, 300000, 8900, 0, 8000, false, 30}, 30},
      {"due at once: no sooner than 5 ms", {291100, 300000, 8900, 0, 8000, false, 1}, 5},
      {"a hand-over's end due", {12000, 300500, 288500, 0, 0, true, 64}, 64},
  };
  for (const auto& c : cases) EXPECT_EQ(NextTickDelay(c.m), c.delay) << c.what;
}

// A whole track on a clock that the position follows exactly: every read-out change is
// shown soon after it happens, the window before the end is ticked at the fast rate from
// the first moment that matters, and the rest costs about two ticks a second.
TEST(NextTickDelay, AWholeTrackShowsEverySecondAndWatchesItsEnd) {
  for (long length : {30000L, 30457L, 61999L}) {
    for (long lead : {0L, 5000L, 12000L}) {
      SCOPED_TRACE(testing::Message() << length << " ms, lead " << lead);
      const long fadeIn = 3000;
      long t = 0;
      int ticks = 0, quietTicks = 0;
      TickReadout shown = ReadoutAt(0, length);
      long shownSince = 0;
      bool wasWatching = true;
      while (t < length) {
        const TickMoment m{t, length, length - t, fadeIn, lead, false};
        const int delay = NextTickDelay(m);
        ASSERT_GE(delay, 20);
        ASSERT_LE(delay, 1000);
        const bool watching = t < fadeIn || length - t <= lead + 1000;
        if (watching) {
          EXPECT_EQ(delay, kFastTickMs) << "at " << t;
        }
        // Between this tick and the next, nothing the deck acts on may start unseen.
        const long next = t + delay;
        if (t >= fadeIn && length - t > lead) {
          EXPECT_GT(length - next + kFastTickMs, lead) << t;
        }
        // A read-out that changed since the last tick is shown at this one: 50 ms after
        // its change at the latest, one fast tick while watching.
        const TickReadout now = ReadoutAt(t, length);
        for (long at = shownSince; at <= t; ++at) {
          const TickReadout then = ReadoutAt(at, length);
          if (then.elapsed != shown.elapsed || then.remaining != shown.remaining) {
            EXPECT_LE(t - at, wasWatching ? kFastTickMs : 50)
                << "a new second at " << at << " shown at " << t;
            break;
          }
        }
        shown = now;
        shownSince = t;
        wasWatching = watching;
        ++ticks;
        if (!watching) ++quietTicks;
        t = next;
      }
      const double quietSeconds = (length - lead - 1000 - fadeIn) / 1000.0;
      if (quietSeconds > 5) {
        EXPECT_LE(quietTicks, 2.2 * quietSeconds + 2);
      }
    }
  }
}

}  // namespace
