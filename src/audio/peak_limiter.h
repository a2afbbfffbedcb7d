// SPDX-License-Identifier: GPL-3.0-or-later
// A look-ahead true-peak limiter for the program: the peaks between the samples (found
// at four times the rate, as a true-peak meter finds them) never go above the ceiling,
// and material that stays below it passes unchanged (only delayed by the look-ahead).
// Gain falls smoothly over the look-ahead before a peak, holds for 40 ms after it (longer
// than a half period of the lowest bass, so the gain does not follow the waveform and
// adds no distortion to a steady tone) and then recovers over a few hundred ms.
//
// Mixing thread only. Process neither allocates nor locks: every buffer is a
// fixed member.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zarbel::audio {

class PeakLimiter {
 public:
  // 2 ms: long enough for the gain to fall without a step at the peak, short
  // enough not to be heard as latency.
  static constexpr int kLookAhead = 88;
  // The ceiling for true peaks: 1.05 dB under full scale, so that any true-peak meter
  // reads no more than -1 dBTP, with room for the sound server's own resampling.
  static constexpr float kThreshold = 0.88613522f;
  // How many frames the output lags the input.
  static constexpr int kDelay = kLookAhead - 1;

  PeakLimiter();
  // `frames` interleaved stereo frames, limited in place.
  void Process(float* frames, std::size_t count);

  // The true peak (of full scale) around `frame` of a signal, for its 16 neighbours
  // `around[0..15]` (frame is around[7]): the sample itself and the three points between
  // it and the next found at four times the rate. For the meters and the tests.
  static float TruePeakAt(const float* around);

 private:
  // The taps of the interpolation at 1/4, 2/4 and 3/4 of a frame.
  static constexpr int kTaps = 16;
  // Frames the true-peak detection looks ahead of the frame it judges.
  static constexpr int kPeakDelay = kTaps / 2;
  // The gain falls over this many frames: the look-ahead left after the detection's.
  static constexpr int kAttack = kLookAhead - kPeakDelay;
  // How long the lowest gain needed stays after its peak: 40 ms.
  static constexpr int kHold = 1764;

  float HoldMin(float needed);  // the least gain needed over the last kAttack + kHold frames
  float Smoothed(float held);   // the mean of HoldMin's last kAttack results
  float NeededGain();           // for the frame kPeakDelay behind the newest one

  std::uint64_t frame_ = 0;
  int at_ = 0;  // where the current frame goes in the delay
  std::array<float, 2 * kLookAhead> delay_{};
  // The last kTaps input frames, per side, twice over so that any kTaps of them in order
  // are one run.
  std::array<float, 2 * kTaps> history_[2]{};
  int historyAt_ = 0;
  // Gain needed per frame, kept as a rising run (a monotonic queue) for the minimum.
  static constexpr std::size_t kRun = 2048;  // a power of two above kAttack + kHold
  std::array<float, kRun> runGain_{};
  std::array<std::uint64_t, kRun> runFrame_{};
  std::size_t runFront_ = 0, runBack_ = 0;
  // The last kAttack held minimums, their sum and how many are below 1 (when none is,
  // the gain is exactly 1 however the sum has rounded).
  std::array<float, kAttack> held_{};
  int heldAt_ = 0;
  double heldSum_ = kAttack;
  int heldBelowOne_ = 0;
  double gain_ = 1.0;  // double: a float stalls short of its target as the steps shrink
};

}  // namespace zarbel::audio
