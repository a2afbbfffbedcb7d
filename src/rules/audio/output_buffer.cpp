// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/output_buffer.h"

#include <algorithm>

namespace zarbel::audio {

// Doubles the buffer after a stall and halves it at an opening once kCalm has passed since the
// last change: from 50 with a limit of 150, stalls give 100, then 150.
bool OutputBuffer::Stalled(Clock::time_point now) {
  if (ms_ >= most_) return false;
  ms_ = std::min(most_, 2 * ms_);
  changedAt_ = now;
  grown_ = true;
  return true;
}

void OutputBuffer::Opening(Clock::time_point now) {
  if (ms_ <= base_ || now - changedAt_ < kCalm) return;
  ms_ = std::max(base_, ms_ / 2);
  changedAt_ = now;
}

bool OutputBuffer::TakeFirstGrowth() {
  if (!grown_ || told_) return false;
  told_ = true;
  return true;
}

}  // namespace zarbel::audio
