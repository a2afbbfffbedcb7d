// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/loudness/waveform.h"

#include <algorithm>
#include <cmath>

namespace {
// Letters, digits and two signs: nothing a cache line's tabs or a path's escapes use.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The terminating zero is no digit, hence the minus 1: the check holds kDigits at one character
// per step.
static_assert(sizeof kDigits - 1 == kWaveformSteps);

std::uint8_t StepOf(double db) {
  // Negated so that NaN, like -inf, gives step 0 and never reaches the cast.
  if (!(db > kWaveformFloorDb)) return 0;
  // -30 dB gives 30 / 60 * 63 = 31.5, rounded to 32; a level over 0 dB is clamped to 63.
  const double step =
      std::round((db - kWaveformFloorDb) / -kWaveformFloorDb * (kWaveformSteps - 1));
  return static_cast<std::uint8_t>(std::clamp(step, 0.0, static_cast<double>(kWaveformSteps - 1)));
}
}  // namespace

std::vector<std::uint8_t> WaveformOf(const std::vector<float>& levels) {
  // A track with fewer windows than kWaveformPoints gets one point per window; without windows the
  // loop, and its division by points, never runs.
  const std::size_t points = std::min(levels.size(), kWaveformPoints);
  std::vector<std::uint8_t> out(points, 0);
  for (std::size_t p = 0; p < points; ++p) {
    // The windows of this point's stretch: at least one each.
    const std::size_t from = p * levels.size() / points;
    // With 5000 windows and 2000 points, point 0 takes windows 0 and 1, point 1 windows 2 to 4.
    const std::size_t to = std::max(from + 1, (p + 1) * levels.size() / points);
    float loudest = -INFINITY;
    for (std::size_t w = from; w < to; ++w) loudest = std::max(loudest, levels[w]);
    out[p] = StepOf(loudest);
  }
  return out;
}

double WaveformHeight(std::uint8_t point) {
  return std::min<double>(point, kWaveformSteps - 1) / (kWaveformSteps - 1);
}

std::string FormatWaveform(const std::vector<std::uint8_t>& points) {
  if (points.empty()) return "-";
  std::string text(points.size(), 'A');
  for (std::size_t i = 0; i < points.size(); ++i)
    text[i] = kDigits[std::min<int>(points[i], kWaveformSteps - 1)];
  return text;
}

bool ParseWaveform(std::string_view text, std::vector<std::uint8_t>* points) {
  if (text == "-") {
    points->clear();
    return true;
  }
  if (text.empty() || text.size() > kWaveformPoints) return false;
  // Decoded aside and moved over at the end, so a bad character halfway leaves *points untouched.
  std::vector<std::uint8_t> out(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The search stops before the terminating zero of kDigits, so a zero byte in the text is
    // refused too.
    const char* at = std::find(kDigits, kDigits + kWaveformSteps, text[i]);
    if (at == kDigits + kWaveformSteps) return false;
    out[i] = static_cast<std::uint8_t>(at - kDigits);
  }
  *points = std::move(out);
  return true;
}
