// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/fade_curves.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Checks the fade rules from the curve tables up to the deck volume: points and slopes of the
// tables, the rule that turns elapsed time and length into an index, the volumes of a fade step,
// and the reading of a length typed as text. The tables are built once, on the first call, and
// shared by const reference, so the tests can run in any order. Expected values are worked out by
// hand, so a changed rounding or window limit shows up as a failed row.
const FadeCurves& Curves() {
  static const FadeCurves curves = BuildFadeTables(100);
  return curves;
}

// Type 0 is flat, type 1 linear, and type 2 bends at the middle, where both directions stand at
// 0.25. Past the bend the fade-in covers 0.75 in 50 steps, so j 75 gives 0.25 + 0.75 / 2 = 0.625;
// the fade-out falls by 0.005 a step there, hence 0.245 at 51.
TEST(FadeCurves, KeyPointsOfEveryCurve) {
  struct Case {
    bool in;
    int type;
    int j;
    double value;
  } cases[] = {
      {true, 0, 0, 1.0},     {true, 0, 50, 1.0},   {true, 0, 100, 1.0},   {true, 1, 0, 0.0},
      {true, 1, 25, 0.25},   {true, 1, 100, 1.0},  {true, 2, 0, 0.0},     {true, 2, 50, 0.25},
      {true, 2, 75, 0.625},  {true, 2, 100, 1.0},  {false, 0, 0, 1.0},    {false, 0, 100, 1.0},
      {false, 1, 0, 1.0},    {false, 1, 25, 0.75}, {false, 1, 100, 0.0},  {false, 2, 0, 1.0},
      {false, 2, 25, 0.625}, {false, 2, 50, 0.25}, {false, 2, 51, 0.245}, {false, 2, 100, 0.0},
  };
  for (const Case& c : cases) {
    const FadeTable& table = c.in ? Curves().in : Curves().out;
    // Building for 100 gives 101 points, 0 to 100 inclusive. The assertion ends the test on a
    // wrong size, before the next line could index past the row.
    ASSERT_EQ(table.rows[c.type].size(), 101u);
    EXPECT_NEAR(table.rows[c.type][c.j], c.value, 1e-12)
        << (c.in ? "in" : "out") << " type " << c.type << " j " << c.j;
  }
}

TEST(FadeCurves, FadeInsRiseAndFadeOutsFall) {
  // Type 0 is left out because its flat row would fail a strict comparison.
  for (int type = 1; type <= 2; ++type) {
    for (int j = 1; j <= 100; ++j) {
      EXPECT_GT(Curves().in.rows[type][j], Curves().in.rows[type][j - 1]) << type << " " << j;
      EXPECT_LT(Curves().out.rows[type][j], Curves().out.rows[type][j - 1]) << type << " " << j;
    }
  }
}

TEST(FadeCurves, IndexRuleOnTheLinearFadeIn) {
  // On the linear fade-in the value is index / 100, so the index can be read back.
  struct Case {
    long e, d;
    int index;
  } cases[] = {
      {50, 100, 51},   // 0.5 * 101 + 0.5 = 51
      {99, 100, 100},  // 100.49
      {0, 100, 0},        {1, 1000, 0},
      {5, 1000, 1},       {100, 100, 100},  // 101.5 limited to the last point
      {LONG_MAX, 1, 100},                   // far past the end: no overflow
      {-5, 100, 0},                         // before the start
      {30, 0, 0},                           // no length: the first point, no division by zero
      {30, -1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CurveAt(Curves().in, 1, c.e, c.d) * 100, c.index, 1e-9) << c.e << "/" << c.d;
  }
  // A table without rows gives full level, so a fade without curves leaves the volume as it is.
  EXPECT_EQ(CurveAt(FadeTable{}, 1, 5, 10), 1.0);
  EXPECT_EQ(CurveAt(Curves().in, 7, 5, 10), 1.0);  // unknown type reads the flat row
}

TEST(FadeCurves, VolumesOfTheFadeStep) {
  // A setting is {type, length in ms}; t is the position and r the time left. A fade-in runs while
  // 0 <= t < length, a fade-out while r < length, so 10000 left of 10000 does not run yet and 9999
  // does. Knee out with 5000 of 10000 gone: 0.5 * 101 + 0.5 gives index 51, and 0.245 * 255 =
  // 62.475 becomes 62.
  struct Case {
    const char* what;
    FadeSetting in, out;
    long t, r;
    bool inRuns, outRuns;
    int inVolume, outVolume;
  } cases[] = {
      {"all lengths 0", {1, 0}, {1, 0}, 0, 60000, false, false, 0, 0},
      {"linear in 10 s at 0", {1, 10000}, {0, 0}, 0, 60000, true, false, 0, 0},
      {"linear in 10 s at 2.5 s", {1, 10000}, {0, 0}, 2500, 60000, true, false, 64, 0},
      {"linear in 5 s at 4910", {1, 5000}, {0, 0}, 4910, 60000, true, false, 252, 0},
      {"linear in 5 s at 4926", {1, 5000}, {0, 0}, 4926, 60000, true, false, 255, 0},
      {"in window over", {1, 5000}, {0, 0}, 5000, 60000, false, false, 0, 0},
      {"flat in 8 s", {0, 8000}, {0, 0}, 3000, 60000, true, false, 255, 0},
      {"knee out 10 s, 5 s left", {0, 0}, {2, 10000}, 60000, 5000, false, true, 0, 62},
      {"linear out at its start", {0, 0}, {1, 10000}, 50000, 9999, false, true, 0, 255},
      {"out not yet", {0, 0}, {1, 10000}, 50000, 10000, false, false, 0, 0},
      {"short track: both run", {1, 8000}, {1, 8000}, 2000, 4000, true, true, 64, 125},
      {"negative lengths never fade", {1, -3000}, {1, -3000}, 0, 0, false, false, 0, 0},
      {"past the end, out length 0", {0, 0}, {2, 0}, 61000, -1000, false, true, 0, 255},
      {"past the end, out length 5 s", {0, 0}, {1, 5000}, 61000, -1000, false, true, 0, 0},
      {"negative position", {1, 0}, {0, 0}, -1, 1000, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    const FadeStepResult step = ComputeFadeStep(Curves(), c.in, c.out, c.t, c.r);
    EXPECT_EQ(step.inRuns, c.inRuns) << c.what;
    EXPECT_EQ(step.outRuns, c.outRuns) << c.what;
    // A volume is compared only while its fade runs; the zeros in the other rows are not
    // expectations.
    if (c.inRuns) {
      EXPECT_EQ(step.inVolume, c.inVolume) << c.what;
    }
    if (c.outRuns) {
      EXPECT_EQ(step.outVolume, c.outVolume) << c.what;
    }
    // The deck plays the fade-out's volume when both run, else the fade's, else its own;
    // a fade scales the deck's volume rather than replacing it.
    const int fade = c.outRuns ? c.outVolume : c.inRuns ? c.inVolume : 255;
    // A deck volume of 255 leaves the fade unscaled, so this shows which of the two fades was
    // chosen.
    EXPECT_EQ(FadedVolume(step, 255), fade) << c.what;
    // Adding 127 before dividing rounds to the nearest integer: fade 255 on a deck at 128 gives
    // 32767 / 255 = 128.
    EXPECT_EQ(FadedVolume(step, 128), (fade * 128 + 127) / 255) << c.what;
  }
}

// Both flat curves share picture 0; above that, fade-ins take the odd numbers and fade-outs the
// even ones.
TEST(FadeCurves, PictureIndexAndVolume) {
  EXPECT_EQ(FadePictureIndex(true, 0), 0);
  EXPECT_EQ(FadePictureIndex(true, 1), 1);
  EXPECT_EQ(FadePictureIndex(true, 2), 3);
  EXPECT_EQ(FadePictureIndex(false, 0), 0);
  EXPECT_EQ(FadePictureIndex(false, 1), 2);
  EXPECT_EQ(FadePictureIndex(false, 2), 4);

  // Levels are rounded, not cut: 0.25 * 255 = 63.75 becomes 64. Levels outside 0 to 1 are limited
  // to 0 and 255.
  EXPECT_EQ(FadeVolume(0.25), 64);
  EXPECT_EQ(FadeVolume(1.0), 255);
  EXPECT_EQ(FadeVolume(0.0), 0);
  EXPECT_EQ(FadeVolume(1.5), 255);
  EXPECT_EQ(FadeVolume(-0.5), 0);
}

TEST(FadeCurves, LengthFieldText) {
  struct Case {
    const char* text;
    bool ok;
    int ms;
    bool limited;
  } cases[] = {
      {"12", true, 12000, false},
      {"-3", true, -3000, false},
      {"+7", true, 7000, false},
      {"0", true, 0, false},
      {"007", true, 7000, false},
      {"86400", true, 86400000, false},
      {"86401", true, 86400000, true},
      {"2147484", true, 86400000, true},  // would overflow the milliseconds
      {"99999999999999999999999", true, 86400000, true},
      {"-99999999999999999999999", true, -86400000, true},
      {"5s", false, 0, false},
      {"", false, 0, false},
      {"-", false, 0, false},
      {" 5", false, 0, false},
      {"5 ", false, 0, false},
      {"1.5", false, 0, false},
      {"0x10", false, 0, false},
      {"--3", false, 0, false},
      {"\xd9\xa3", false, 0, false},  // a digit of another script
  };
  for (const Case& c : cases) {
    // No row expects 4242, so finding it afterwards proves that rejected text left the caller's
    // value untouched.
    int ms = 4242;
    bool limited = false;
    EXPECT_EQ(ParseFadeLength(c.text, &ms, &limited), c.ok) << c.text;
    EXPECT_EQ(ms, c.ok ? c.ms : 4242) << c.text;
    if (c.ok) {
      EXPECT_EQ(limited, c.limited) << c.text;
    }
  }
}

}  // namespace
