// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/gain_law.h"

#include <gtest/gtest.h>

namespace {

// Checks how slider positions become volumes and the texts that describe them. The crossfader
// gives a factor for one side, and that factor then scales the deck's own slider; with automatic
// crossfade the factor leaves the slider value unchanged. This helper puts a position on a range
// of -50 to 50, so 0 is the centre.
CrossfaderPosition At(int value) { return {value, -50, 50}; }

TEST(GainLaw, DeckVolumesThroughTheCrossfader) {
  struct Case {
    int crossfader;
    int slider;
    bool autoCrossfade;
    int left, right;
  } cases[] = {
      {0, 255, false, 127, 127},  // centre: half of each slider
      {17, 255, false, 84, 170},
      {-17, 255, false, 170, 84},
      {-50, 200, false, 200, 0},  // full left
      {50, 200, false, 0, 200},   // full right
      {0, 200, false, 100, 100},
      {17, 255, true, 255, 255},  // automatic crossfade: the sliders alone
      {-50, 128, true, 128, 128},
      {0, 0, false, 0, 0},
  };
  // Products are cut, not rounded: at 17 the right share is 67 / 100, and 0.67 * 255 = 170.85
  // gives 170, while the left gets 84 from 84.15.
  for (const Case& c : cases) {
    EXPECT_EQ(DeckVolume(c.slider, CrossfaderFactor(true, At(c.crossfader), c.autoCrossfade)),
              c.left)
        << c.crossfader << " " << c.slider;
    EXPECT_EQ(DeckVolume(c.slider, CrossfaderFactor(false, At(c.crossfader), c.autoCrossfade)),
              c.right)
        << c.crossfader << " " << c.slider;
  }
  // A slider without a range is taken as centred instead of dividing by zero.
  EXPECT_EQ(CrossfaderFactor(true, {3, 3, 3}, false), 0.5);
}

TEST(GainLaw, CrossfaderMoves) {
  // An off-centre start lets staying (17) be told from centring (0).
  const CrossfaderPosition now = At(17);
  EXPECT_EQ(CrossfaderTarget(CrossfaderMove::kToLeft, now), -50);
  EXPECT_EQ(CrossfaderTarget(CrossfaderTowards(kLeft), now), -50);
  EXPECT_EQ(CrossfaderTarget(CrossfaderMove::kToRight, now), 50);
  EXPECT_EQ(CrossfaderTarget(CrossfaderTowards(kRight), now), 50);
  EXPECT_EQ(CrossfaderTarget(CrossfaderMove::kToCentre, now), 0);
  EXPECT_EQ(CrossfaderTarget(CrossfaderMove::kStay, now), 17);
}

TEST(GainLaw, ToolTipTexts) {
  EXPECT_EQ(CrossfaderToolTip(At(-50)), "Left 100%, Right 0%");
  EXPECT_EQ(CrossfaderToolTip(At(0)), "Left 50%, Right 50%");
  EXPECT_EQ(CrossfaderToolTip(At(17)), "Left 33%, Right 67%");
  EXPECT_EQ(CrossfaderToolTip(At(-17)), "Left 67%, Right 33%");
  EXPECT_EQ(CrossfaderToolTip(At(50)), "Left 0%, Right 100%");

  // Percentages are rounded, so 2 of 255 (0.78) shows 1%, and a maximum of 0 shows 0% instead of
  // dividing by zero.
  EXPECT_EQ(PercentToolTip(255, 255), "100%");
  EXPECT_EQ(PercentToolTip(128, 255), "50%");
  EXPECT_EQ(PercentToolTip(2, 255), "1%");
  EXPECT_EQ(PercentToolTip(0, 100), "0%");
  EXPECT_EQ(PercentToolTip(100, 100), "100%");
  EXPECT_EQ(PercentToolTip(5, 0), "0%");
}

// Unlike the tool tips this scale cuts fractions: 1 of 100 is 2.55 and gives 2.
TEST(GainLaw, MasterVolume) {
  EXPECT_EQ(MasterVolumeOf(100, 100), 255);
  EXPECT_EQ(MasterVolumeOf(50, 100), 127);
  EXPECT_EQ(MasterVolumeOf(1, 100), 2);
  EXPECT_EQ(MasterVolumeOf(0, 100), 0);
  EXPECT_EQ(MasterVolumeOf(1, 0), 0);
}

}  // namespace
