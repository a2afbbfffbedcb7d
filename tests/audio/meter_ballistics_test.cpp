// SPDX-License-Identifier: GPL-3.0-or-later
// What a meter shows from its readings: the dB scale, the peak hold and the clip light.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/audio/meter_ballistics.h"

namespace {

TEST(MeterBallistics, TheScaleRunsFromSixtyDecibelsDownToFullScale) {
  const struct {
    double amplitude, db, fraction;
  } cases[] = {{0, -60, 0},
               {1e-6, -60, 0},
               {std::pow(10, -30.0 / 20), -30, 0.5},
               {std::pow(10, -12.0 / 20), -12, 0.8},
               {1, 0, 1},
               {1.5, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_NEAR(MeterDb(c.amplitude), c.db, 1e-9) << c.amplitude;
    EXPECT_NEAR(MeterFraction(MeterDb(c.amplitude)), c.fraction, 1e-9) << c.amplitude;
  }
}

// The top holds for 1.5 s above quieter readings, then follows them; a louder one takes
// over at once. The clip light stays lit through quiet readings and silence until put out.
TEST(MeterBallistics, ThePeakHoldsAndTheClipLightStaysUntilPutOut) {
  MeterBallistics m;
  m.Take(0.5, 0.3, false, 0);
  EXPECT_NEAR(m.HoldDb(), MeterDb(0.5), 1e-9);
  m.Take(1.0, 0.7, true, 100);  // a clipped top
  m.Take(0.1, 0.07, false, 1500);
  EXPECT_NEAR(m.PeakDb(), -20, 1e-9);
  EXPECT_NEAR(m.HoldDb(), 0, 1e-9);  // 1.4 s after its top: still held
  m.Take(0.1, 0.07, false, 1600);
  EXPECT_NEAR(m.HoldDb(), -20, 1e-9);  // 1.5 s: gone
  m.Take(0.2, 0.1, false, 1633);
  EXPECT_NEAR(m.HoldDb(), MeterDb(0.2), 1e-9);
  EXPECT_TRUE(m.Clip());
  m.Silence();
  EXPECT_EQ(m.PeakDb(), kMeterFloorDb);
  EXPECT_EQ(m.RmsDb(), kMeterFloorDb);
  EXPECT_EQ(m.HoldDb(), kMeterFloorDb);
  EXPECT_TRUE(m.Clip());
  m.PutOutClip();
  EXPECT_FALSE(m.Clip());
}

}  // namespace
