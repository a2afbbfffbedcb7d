// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the engine run it without a device and pull its output.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/fmod_api.h"
#include "audio/layer.h"

namespace audiotest {

class OfflineEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    zarbel::audio::UseOfflineOutput(true);
    ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
  }
  void TearDown() override {
    FSOUND_Close();
    zarbel::audio::UseOfflineOutput(false);
  }
  // The next `ms` of the mix, interleaved stereo.
  static std::vector<float> Render(int ms) {
    std::vector<float> out(static_cast<std::size_t>(ms) * 44100 / 1000 * 2);
    zarbel::audio::RenderOffline(out.data(), out.size() / 2);
    return out;
  }
};

// Level and pitch of one side of a stretch of interleaved stereo.
struct Measure {
  double peak = 0, rms = 0, hz = 0, maxStep = 0;
};

inline Measure MeasureSide(const std::vector<float>& s, int side, std::size_t from = 0,
                           std::size_t to = 0) {
  const std::size_t frames = s.size() / 2;
  if (to == 0 || to > frames) to = frames;
  Measure m;
  double sum = 0;
  std::size_t crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = s[2 * i + side];
    m.peak = std::max(m.peak, std::fabs(v));
    sum += v * v;
    if (i > from) {
      const double prev = s[2 * (i - 1) + side];
      m.maxStep = std::max(m.maxStep, std::fabs(v - prev));
      if (prev < 0 && v >= 0) ++crossings;
    }
  }
  const std::size_t n = to > from ? to - from : 1;
  m.rms = std::sqrt(sum / static_cast<double>(n));
  m.hz = static_cast<double>(crossings) * 44100.0 / static_cast<double>(n);
  return m;
}

}  // namespace audiotest
