// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace zarbel::audio {

namespace {
// The recovery after the hold: towards a little above 1 with a 150 ms time constant, so
// that it reaches 1 in a set time (a quarter of a second from -1 dB) instead of creeping.
const double kRelease = 1.0 - std::exp(-1.0 / (0.150 * 44100.0));
constexpr double kReleaseAim = 1.02;

constexpr int kPhases = 3;  // the points at 1/4, 2/4 and 3/4 of a frame

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// Windowed sinc taps (Kaiser, beta 8), each phase scaled to pass a constant unchanged.
struct Taps {
  float at[kPhases][16];
};
const Taps& InterpolationTaps() {
  static const Taps taps = [] {
    Taps t{};
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kBeta = 8.0;
    for (int p = 0; p < kPhases; ++p) {
      const double f = (p + 1) / 4.0;
      double sum = 0;
      double h[16];
      for (int j = 0; j < 16; ++j) {
        const double x = f + 7 - j;  // from tap j to the point, in frames
        const double sinc = std::sin(kPi * x) / (kPi * x);
        const double r = x / 8.5;
        const double window =
            BesselI0(kBeta * std::sqrt(std::max(0.0, 1 - r * r))) / BesselI0(kBeta);
        h[j] = sinc * window;
        sum += h[j];
      }
      for (int j = 0; j < 16; ++j) t.at[p][j] = static_cast<float>(h[j] / sum);
    }
    return t;
  }();
  return taps;
}
}  // namespace

PeakLimiter::PeakLimiter() {
  held_.fill(1.0f);
  InterpolationTaps();  // made here, not on the mixing thread
}

float PeakLimiter::TruePeakAt(const float* around) {
  const Taps& taps = InterpolationTaps();
  float peak = std::fabs(around[kTaps / 2 - 1]);
  for (const float* h : taps.at) {
    float y = 0;
    for (int j = 0; j < kTaps; ++j) y += h[j] * around[j];
    peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

float PeakLimiter::HoldMin(float needed) {
  while (runBack_ != runFront_ && runGain_[(runBack_ - 1) % kRun] >= needed) --runBack_;
  runGain_[runBack_ % kRun] = needed;
  runFrame_[runBack_ % kRun] = frame_;
  ++runBack_;
  while (runFrame_[runFront_ % kRun] + kAttack + kHold <= frame_) ++runFront_;
  return runGain_[runFront_ % kRun];
}

float PeakLimiter::Smoothed(float held) {
  const float old = held_[heldAt_];
  held_[heldAt_] = held;
  heldAt_ = (heldAt_ + 1) % kAttack;
  heldBelowOne_ += (held < 1.0f) - (old < 1.0f);
  if (heldBelowOne_ == 0) {
    heldSum_ = kAttack;
    return 1.0f;
  }
  heldSum_ += static_cast<double>(held) - old;
  return std::min(1.0f, static_cast<float>(heldSum_ / kAttack));
}

float PeakLimiter::NeededGain() {
  float peak = 0;
  for (const auto& side : history_) {
    peak = std::max(peak, TruePeakAt(side.data() + historyAt_));
  }
  return peak > kThreshold ? kThreshold / peak : 1.0f;
}

void PeakLimiter::Process(float* frames, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++frame_) {
    float* f = frames + 2 * i;
    for (int side = 0; side < 2; ++side) {
      history_[side][historyAt_] = history_[side][historyAt_ + kTaps] = f[side];
    }
    historyAt_ = (historyAt_ + 1) % kTaps;
    // Every held minimum in the mean covers the frame leaving the delay now, so the
    // mean never exceeds the gain that frame needs.
    const float target = Smoothed(HoldMin(NeededGain()));
    // Down at once (the mean is already smooth), up slowly; never above the target.
    if (target <= gain_) gain_ = target;
    else gain_ = std::min<double>(target, gain_ + (kReleaseAim - gain_) * kRelease);
    const auto gain = static_cast<float>(gain_);
    const int oldest = (at_ + 1) % kLookAhead;
    delay_[2 * at_] = f[0];
    delay_[2 * at_ + 1] = f[1];
    f[0] = delay_[2 * oldest] * gain;
    f[1] = delay_[2 * oldest + 1] * gain;
    at_ = oldest;
  }
}

}  // namespace zarbel::audio
