// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring rendered decks.
#pragma once
#include <cmath>
#include <vector>

#include "deck_fixture.h"

// Amplitude of one frequency in the left channel of a stretch that holds a whole number
// of its periods (so two such tones do not leak into each other).
inline double ToneAmplitude(const std::vector<float>& mix, double hz) {
  const std::size_t n = mix.size() / 2;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = 2 * M_PI * hz * static_cast<double>(i) / 44100;
    re += mix[2 * i] * std::cos(phase);
    im += mix[2 * i] * std::sin(phase);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(n);
}
