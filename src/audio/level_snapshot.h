// SPDX-License-Identifier: GPL-3.0-or-later
// The level of one signal as the mixing thread last saw it: the peak since the reader
// last looked, a mean square smoothed over a few hundred milliseconds, and whether the
// signal reached full scale since then. The mixing thread publishes each block it mixes;
// one reader (the window) takes the figures. Both sides only touch atomics: the mixing
// thread never waits, allocates or locks here.
#pragma once
#include <atomic>
#include <cstddef>

namespace zarbel::audio {

// What a reader takes: linear amplitudes (1 is full scale).
struct LevelReading {
  float peak = 0;        // the largest sample since the last reading
  float rms = 0;         // smoothed over kRmsSeconds
  bool clipped = false;  // a sample reached full scale since the last reading
};

// One block's figures, gathered by the mixing thread while it mixes.
struct BlockLevel {
  float peak = 0;        // of the signal as heard
  float sourcePeak = 0;  // of the signal before its gain: full scale here is a clipped source
  double sumSquares = 0;
  std::size_t samples = 0;
  // `n` samples at one steady gain.
  void AddSteady(const float* in, std::size_t n, float gain);
  // `n` stereo frames (interleaved), frame i at gains[i].
  void AddRamped(const float* in, std::size_t n, const float* gains);
  // The sum of a block whose gains are in it already (the program).
  void AddSum(const float* in, std::size_t n) { AddSteady(in, n, 1.0f); }
};

// A sample at or above this magnitude has reached full scale (-0.01 dBFS: a 16-bit
// source's largest value counts).
constexpr float kFullScale = 0.999f;
constexpr float kRmsSeconds = 0.3f;

class LevelSnapshot {
 public:
  // Mixing thread: one block of the signal, `frames` frames long.
  void Publish(const BlockLevel& block, std::size_t frames);
  // Mixing thread: a new signal begins (a new item on the channel).
  void Reset();
  // The reader.
  LevelReading Take();

 private:
  std::atomic<float> peak_{0};
  std::atomic<float> meanSquare_{0};
  std::atomic<bool> clipped_{false};
  float smoothed_ = 0;  // mixing thread
};

}  // namespace zarbel::audio
