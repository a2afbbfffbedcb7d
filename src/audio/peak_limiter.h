// A look-ahead peak limiter for the master output: no sample leaves it above the
// threshold, and material that stays below the threshold passes unchanged (only
// delayed by the look-ahead). Gain falls smoothly over the look-ahead before a
// peak and recovers over about 50 ms after it.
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
  // -1 dBFS: room for the sound server's own resampling to stay below full scale.
  static constexpr float kThreshold = 0.89125094f;
  // How many frames the output lags the input.
  static constexpr int kDelay = kLookAhead - 1;

  PeakLimiter();
  // `frames` interleaved stereo frames, limited in place.
  void Process(float* frames, std::size_t count);

 private:
  // Quiet material with nothing held: only the delay. False when it does not apply.
  bool PassQuiet(float* frames, std::size_t count);
  float HoldMin(float needed);  // the least gain needed over the last kLookAhead frames
  float Smoothed(float held);   // the mean of HoldMin's last kLookAhead results

  std::uint64_t frame_ = 0;
  int at_ = 0;  // where the current frame goes in the rings below
  std::array<float, 2 * kLookAhead> delay_{};
  std::array<float, 2 * kLookAhead> pending_{};  // PassQuiet's copy of the delay
  // Gain needed per frame, kept as a rising run (a monotonic queue) for the minimum.
  static constexpr std::size_t kRun = 128;  // a power of two above kLookAhead
  std::array<float, kRun> runGain_{};
  std::array<std::uint64_t, kRun> runFrame_{};
  std::size_t runFront_ = 0, runBack_ = 0;
  // The last kLookAhead held minimums, their sum and how many are below 1 (when
  // none is, the gain is exactly 1 however the sum has rounded).
  std::array<float, kLookAhead> held_{};
  double heldSum_ = kLookAhead;
  int heldBelowOne_ = 0;
  double gain_ = 1.0;  // double: a float stalls short of 1 as the recovery's steps shrink
};

}  // namespace zarbel::audio
