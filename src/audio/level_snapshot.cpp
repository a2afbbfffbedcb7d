#include "audio/level_snapshot.h"

#include <cmath>

namespace zarbel::audio {

namespace {
constexpr float kRate = 44100.0f;
}  // namespace

void BlockLevel::AddSteady(const float* __restrict in, std::size_t n, float gain) {
  float top = 0, squares = 0;
  for (std::size_t i = 0; i < n; ++i) {
    top = std::fmax(top, std::fabs(in[i]));
    squares += in[i] * in[i];
  }
  sourcePeak = std::fmax(sourcePeak, top);
  peak = std::fmax(peak, top * std::fabs(gain));
  sumSquares += static_cast<double>(squares) * gain * gain;
  samples += n;
}

void BlockLevel::AddRamped(const float* __restrict in, std::size_t n,
                           const float* __restrict gains) {
  float top = 0, heardTop = 0, squares = 0;
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const float a = std::fabs(in[i]);
    const float heard = a * gains[i / 2];
    top = std::fmax(top, a);
    heardTop = std::fmax(heardTop, heard);
    squares += heard * heard;
  }
  sourcePeak = std::fmax(sourcePeak, top);
  peak = std::fmax(peak, heardTop);
  sumSquares += squares;
  samples += 2 * n;
}

void LevelSnapshot::Publish(const BlockLevel& block, std::size_t frames) {
  // The reader only ever lowers the peak to 0, so this settles at once.
  float old = peak_.load(std::memory_order_relaxed);
  while (block.peak > old &&
         !peak_.compare_exchange_weak(old, block.peak, std::memory_order_relaxed)) {
  }
  if (block.sourcePeak >= kFullScale) clipped_.store(true, std::memory_order_relaxed);
  if (frames == 0) return;
  const float meanSquare =
      block.samples ? static_cast<float>(block.sumSquares / static_cast<double>(block.samples)) : 0;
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
  reading.peak = peak_.exchange(0, std::memory_order_relaxed);
  reading.rms = std::sqrt(meanSquare_.load(std::memory_order_relaxed));
  reading.clipped = clipped_.exchange(false, std::memory_order_relaxed);
  return reading;
}

}  // namespace zarbel::audio
