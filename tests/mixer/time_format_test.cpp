// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/time_format.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockText, WholeSecondsAsMinutesAndSeconds) {
  const struct {
    long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},    {59, "00:59"},    {60, "01:00"},
      {3725, "62:05"}, {6000, "100:00"}, {-3, "00:00"},  // a position past the reported length
  };
  for (const auto& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

TEST(ReadoutAt, ShowsElapsedAndRemainingWholeSeconds) {
  TickReadout r = ReadoutAt(1999, 3725000);
  EXPECT_EQ(r.remainingMs, 3723001);
  EXPECT_EQ(r.elapsed, "00:01");
  EXPECT_EQ(r.remaining, "62:03");
  EXPECT_EQ(r.slider, 1);

  r = ReadoutAt(0, 59999);
  EXPECT_EQ(r.remaining, "00:59");

  // A song whose length is unknown shows no remaining time.
  r = ReadoutAt(125000, 0);
  EXPECT_EQ(r.remainingMs, 0);
  EXPECT_EQ(r.elapsed, "02:05");
  EXPECT_EQ(r.remaining, "00:00");
  EXPECT_EQ(r.slider, 0);  // its slider has no range

  // Past the reported end: no negative read-out.
  r = ReadoutAt(10500, 10000);
  EXPECT_EQ(r.remainingMs, -500);
  EXPECT_EQ(r.remaining, "00:00");
  EXPECT_EQ(r.slider, 10);
}

TEST(MovesKnob, OnlyAMoveOfAPixelOrToAnEndCounts) {
  const struct {
    int shown, value, maximum, pixels;
    bool moves;
  } cases[] = {
      {10, 10, 300, 200, false},  {10, 11, 600, 200, false},  // pixel 3.33 and 3.66
      {10, 12, 600, 200, true},                               // pixel 4
      {1, 2, 3, 200, true},        // a short track moves far every second
      {299, 300, 300, 200, true},  // the end is always shown
      {5, 0, 300, 200, true},      // and the start
      {10, 11, 300, 0, true},      // no size known yet
      {0, 1, 0, 200, true},        // no range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MovesKnob(c.shown, c.value, c.maximum, c.pixels), c.moves)
        << c.shown << "->" << c.value << " of " << c.maximum << " on " << c.pixels;
  }
}

TEST(SeekPointOf, LandsOnWholeSecondsOfTheSliderFraction) {
  const struct {
    int value, max;
    long length, elapsed, remaining;
  } cases[] = {
      {0, 180, 180500, 0, 180},   {90, 180, 180500, 90, 90},  // 90.25 and 90.25 truncated
      {180, 180, 180500, 180, 0}, {1, 3, 10000, 3, 6},        // 3.33 and 6.66 truncated
      {0, 0, 700, 0, 0},  // a stream shorter than a second: no range, no fault
  };
  for (const auto& c : cases) {
    const SeekPoint p = SeekPointOf(c.value, c.max, c.length);
    EXPECT_EQ(p.elapsedSeconds, c.elapsed) << c.value << "/" << c.max;
    EXPECT_EQ(p.remainingSeconds, c.remaining) << c.value << "/" << c.max;
  }
}

}  // namespace
