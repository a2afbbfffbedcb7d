// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/level_snapshot.h"

#include <cmath>

namespace zarbel::audio {

namespace {
// Gathers peaks and squared samples while a block is mixed, then folds them into figures another
// thread can take. Several Add calls may build up one block before Publish merges it; Take turns
// the result into a reading.
constexpr float kRate = 44100.0f;
}  // namespace

// The loops keep to plain comparisons (no fmax, which is a library call unless the
// compiler may ignore NaNs): they run over every sample the mixer mixes.
void BlockLevel::AddSteady(const float* __restrict in, std::size_t n, float gain) {
  float top = 0, squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float a = std::fabs(in[i]);
    top = a > top ? a : top;
    squares += a * a;
  }
  const float heard = top * std::fabs(gain);
  sourcePeak = top > sourcePeak ? top : sourcePeak;
  peak = heard > peak ? heard : peak;
  // A steady gain factors out of the sum, so it is applied once, squared, instead of per sample.
  sumSquares += static_cast<double>(squares) * gain * gain;
  samples += n;
}

void BlockLevel::AddRamped(const float* __restrict in, std::size_t n,
                           const float* __restrict gains) {
  float top = 0, heardTop = 0, squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float l = std::fabs(in[2 * i]), r = std::fabs(in[2 * i + 1]);
    const float a = l > r ? l : r;
    const float g = gains[i];
    top = a > top ? a : top;
    // No fabs here: the gains must not be negative, or the peak would miss them.
    const float heard = a * g;
    heardTop = heard > heardTop ? heard : heardTop;
    squares += (l * l + r * r) * g * g;
  }
  sourcePeak = top > sourcePeak ? top : sourcePeak;
  peak = heardTop > peak ? heardTop : peak;
  sumSquares += squares;
  samples += 2 * n;
}

void LevelSnapshot::Publish(const BlockLevel& block, std::size_t frames) {
  // The reader only ever lowers the peak to 0, so this settles at once.
  float old = peak_.load(std::memory_order_relaxed);
  while (block.peak > old &&
         !peak_.compare_exchange_weak(old, block.peak, std::memory_order_relaxed)) {
  }
  // Judged before the gain, so a clipped source shows even when turned down.
  if (block.sourcePeak >= kFullScale) clipped_.store(true, std::memory_order_relaxed);
  if (frames == 0) return;
  // A block without samples counts as silence, letting the level fall.
  const float meanSquare =
      block.samples ? static_cast<float>(block.sumSquares / static_cast<double>(block.samples)) : 0;
  // Weighted by duration, so block size does not alter the decay: 441 frames give exp(-441 /
  // 13230), about 0.967 kept.
  const float keep = std::exp(-static_cast<float>(frames) / (kRmsSeconds * kRate));
  smoothed_ = smoothed_ * keep + meanSquare * (1.0f - keep);
  meanSquare_.store(smoothed_, std::memory_order_relaxed);
}

void LevelSnapshot::Reset() {
  smoothed_ = 0;
  meanSquare_.store(0, std::memory_order_relaxed);
  peak_.store(0, std::memory_order_relaxed);
  clipped_.store(false, std::memory_order_relaxed);
}

LevelReading LevelSnapshot::Take() {
  LevelReading reading;
  // Read and cleared in one step, so a peak published meanwhile is not lost.
  reading.peak = peak_.exchange(0, std::memory_order_relaxed);
  reading.rms = std::sqrt(meanSquare_.load(std::memory_order_relaxed));
  reading.clipped = clipped_.exchange(false, std::memory_order_relaxed);
  return reading;
}

}  // namespace zarbel::audio
