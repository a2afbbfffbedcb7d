#include "audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace zarbel::audio {

namespace {
// The recovery after a peak: a 50 ms time constant, slow enough that the gain
// does not follow the waveform of low notes.
const double kRelease = 1.0 - std::exp(-1.0 / (0.050 * 44100.0));
}  // namespace

PeakLimiter::PeakLimiter() { held_.fill(1.0f); }

float PeakLimiter::HoldMin(float needed) {
  while (runBack_ != runFront_ && runGain_[(runBack_ - 1) % kRun] >= needed) --runBack_;
  runGain_[runBack_ % kRun] = needed;
  runFrame_[runBack_ % kRun] = frame_;
  ++runBack_;
  while (runFrame_[runFront_ % kRun] + kLookAhead <= frame_) ++runFront_;
  return runGain_[runFront_ % kRun];
}

float PeakLimiter::Smoothed(float held) {
  const float old = held_[at_];
  held_[at_] = held;
  heldBelowOne_ += (held < 1.0f) - (old < 1.0f);
  if (heldBelowOne_ == 0) {
    heldSum_ = kLookAhead;
    return 1.0f;
  }
  heldSum_ += static_cast<double>(held) - old;
  return std::min(1.0f, static_cast<float>(heldSum_ / kLookAhead));
}

bool PeakLimiter::PassQuiet(float* frames, std::size_t count) {
  if (count < static_cast<std::size_t>(kDelay) || heldBelowOne_ != 0 || gain_ != 1.0 ||
      runGain_[runFront_ % kRun] != 1.0f) {
    return false;
  }
  float peak = 0;
  for (std::size_t i = 0; i < 2 * count; ++i) peak = std::max(peak, std::fabs(frames[i]));
  if (!(peak <= kThreshold)) return false;
  // The next kDelay outputs are the delay's frames, oldest first; the last kDelay
  // inputs become the delay.
  for (int k = 0; k < kDelay; ++k) {
    const int from = (at_ + 1 + k) % kLookAhead;
    pending_[2 * k] = delay_[2 * from];
    pending_[2 * k + 1] = delay_[2 * from + 1];
  }
  const std::size_t kept = count - kDelay;
  std::copy(frames + 2 * kept, frames + 2 * count, delay_.begin());
  std::copy_backward(frames, frames + 2 * kept, frames + 2 * count);
  std::copy(pending_.begin(), pending_.begin() + 2 * kDelay, frames);
  // Slot kLookAhead - 1 takes the next input; the delay's oldest is slot 0.
  at_ = kLookAhead - 1;
  frame_ += count;
  // Every gain needed was 1: the run holds just the latest.
  runFront_ = 0;
  runBack_ = 1;
  runGain_[0] = 1.0f;
  runFrame_[0] = frame_ - 1;
  return true;
}

void PeakLimiter::Process(float* frames, std::size_t count) {
  if (PassQuiet(frames, count)) return;
  for (std::size_t i = 0; i < count; ++i, ++frame_) {
    float* f = frames + 2 * i;
    const float peak = std::max(std::fabs(f[0]), std::fabs(f[1]));
    const float needed = peak > kThreshold ? kThreshold / peak : 1.0f;
    // Every held minimum in the mean covers the frame leaving the delay now, so the
    // mean never exceeds the gain that frame needs.
    const float target = Smoothed(HoldMin(needed));
    // Down at once (the mean is already smooth), up slowly; never above the target.
    if (target <= gain_) gain_ = target;
    else gain_ += (target - gain_) * kRelease;
    if (target == 1.0f && gain_ > 1.0 - 1e-7) gain_ = 1.0;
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
