// SPDX-License-Identifier: GPL-3.0-or-later
// A track's overview from its windows' levels.
#include "rules/loudness/waveform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each point is the loudest window of its stretch: a single 10 ms click in a long quiet
// track shows; silence and the floor read 0, full scale the top step.
TEST(Waveform, EachPointIsTheLoudestWindowOfItsStretch) {
  std::vector<float> levels(10 * kWaveformPoints, -INFINITY);
  levels[4321] = 0;
  levels[9000] = -30;
  const std::vector<std::uint8_t> points = WaveformOf(levels);
  ASSERT_EQ(points.size(), kWaveformPoints);
  EXPECT_EQ(points[432], kWaveformSteps - 1);
  EXPECT_NEAR(points[900], (kWaveformSteps - 1) / 2.0, 0.5);
  EXPECT_EQ(points[0], 0);
  EXPECT_EQ(WaveformOf({-80.0f, -60.0f, 3.0f}), (std::vector<std::uint8_t>{0, 0, 63}));
  EXPECT_TRUE(WaveformOf({}).empty());
  EXPECT_EQ(WaveformHeight(63), 1.0);
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(ParseWaveform(FormatWaveform(points), &back));
  EXPECT_EQ(back, points);
}

}  // namespace
