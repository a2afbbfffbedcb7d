// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/loudness/outro.h"

#include <algorithm>
#include <cmath>

#include "rules/loudness/loudness_rules.h"

namespace analysis {

long FindOutroMs(const std::vector<float>& levels, double loudnessLufs, long lastSoundMs) {
  if (!std::isfinite(loudnessLufs) || levels.empty() || lastSoundMs <= 0) return -1;
  const long count = static_cast<long>(levels.size());
  // Windows up to the last sound; the blocks near it also see the silence after it.
  const long end = std::min(count, (lastSoundMs + kWindowMs - 1) / kWindowMs);
  std::vector<double> sum(static_cast<std::size_t>(count) + 1, 0.0);  // running power
  for (long i = 0; i < count; ++i) {
    const double db = levels[static_cast<std::size_t>(i)];
    sum[static_cast<std::size_t>(i) + 1] =
        sum[static_cast<std::size_t>(i)] + (std::isfinite(db) ? std::pow(10.0, db / 10) : 0.0);
  }
  const double limit = std::pow(10.0, (loudnessLufs - kOutroDropLu - kWindowToLoudnessDb) / 10);
  const long half = kOutroBlockMs / kWindowMs / 2;
  const auto blockPower = [&](long i) {
    const long from = std::max(0L, i - half), to = std::min(count, i + half);
    return (sum[static_cast<std::size_t>(to)] - sum[static_cast<std::size_t>(from)]) /
           static_cast<double>(to - from);
  };
  long i = end - 1;
  while (i >= 0 && blockPower(i) < limit) --i;
  if (i < 0) return -1;  // nothing louder before it: quiet throughout
  // The last loud block holds a window at or over the limit: the outro begins after the
  // last such window near it, where the music itself falls (the block only says where).
  const double limitDb = 10 * std::log10(limit);
  const long from = std::max(0L, i - half);
  long j = std::min(end, i + half) - 1;
  while (j > from && !(levels[static_cast<std::size_t>(j)] >= limitDb)) --j;
  const long outroMs = (j + 1) * kWindowMs;
  return lastSoundMs - outroMs >= kOutroMinMs ? outroMs : -1;
}

}  // namespace analysis
