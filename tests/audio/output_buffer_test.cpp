// SPDX-License-Identifier: GPL-3.0-or-later
// The output's buffer: small at first, doubled after each dropout up to its limit, halved
// again at an opening of the output once a calm spell has passed.
#include "rules/audio/output_buffer.h"

#include <gtest/gtest.h>

namespace {

using zarbel::audio::OutputBuffer;
using namespace std::chrono_literals;

TEST(OutputBuffer, GrowsAfterDropoutsAndShrinksAfterACalmSpell) {
  OutputBuffer buffer(30, 240);
  const OutputBuffer::Clock::time_point t0{};
  EXPECT_EQ(buffer.Ms(), 30);
  buffer.Opening(t0 + 1h);
  EXPECT_EQ(buffer.Ms(), 30) << "never under its base";
  EXPECT_FALSE(buffer.TakeFirstGrowth());

  EXPECT_TRUE(buffer.Stalled(t0 + 1h));
  EXPECT_EQ(buffer.Ms(), 60);
  EXPECT_TRUE(buffer.TakeFirstGrowth());
  EXPECT_FALSE(buffer.TakeFirstGrowth()) << "told once";
  for (int ms : {120, 240}) {
    EXPECT_TRUE(buffer.Stalled(t0 + 1h + 1s));
    EXPECT_EQ(buffer.Ms(), ms);
  }
  EXPECT_FALSE(buffer.Stalled(t0 + 1h + 2s)) << "at its limit: nothing to open again for";
  EXPECT_EQ(buffer.Ms(), 240);
  EXPECT_FALSE(buffer.TakeFirstGrowth());

  // Openings before the calm spell keep it; after it, each calm spell halves it once.
  buffer.Opening(t0 + 1h + 1s + OutputBuffer::kCalm - 1s);
  EXPECT_EQ(buffer.Ms(), 240);
  const auto calm = t0 + 1h + 1s + OutputBuffer::kCalm;
  buffer.Opening(calm);
  EXPECT_EQ(buffer.Ms(), 120);
  buffer.Opening(calm + 1s);
  EXPECT_EQ(buffer.Ms(), 120);
  buffer.Opening(calm + OutputBuffer::kCalm);
  EXPECT_EQ(buffer.Ms(), 60);
  // A dropout meanwhile starts the spell again.
  EXPECT_TRUE(buffer.Stalled(calm + OutputBuffer::kCalm + 1min));
  EXPECT_EQ(buffer.Ms(), 120);
  buffer.Opening(calm + 2 * OutputBuffer::kCalm);
  EXPECT_EQ(buffer.Ms(), 120);
  buffer.Opening(calm + 2 * OutputBuffer::kCalm + 1min);
  EXPECT_EQ(buffer.Ms(), 60);
}

}  // namespace
