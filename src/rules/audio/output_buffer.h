// SPDX-License-Identifier: GPL-3.0-or-later
// How much the output asks the sound server to queue ahead of what is heard: a small
// buffer, so that controls are heard at once, that doubles (up to a limit) when the
// output ran dry and halves again, at an opening of the output, once it has kept up for
// a while. Pure logic; the output device keeps one and says when it opens and stalls.
#pragma once
#include <chrono>

namespace zarbel::audio {

class OutputBuffer {
 public:
  using Clock = std::chrono::steady_clock;
  // A quarter of an hour without a dropout before the buffer shrinks again.
  static constexpr std::chrono::minutes kCalm{15};

  OutputBuffer(int baseMs, int mostMs) : base_(baseMs), most_(mostMs), ms_(baseMs) {}
  int Ms() const { return ms_; }
  // The output ran dry at `now`: true when the buffer grew (the output is to be opened
  // again to take it); false at the limit.
  bool Stalled(Clock::time_point now);
  // The output opens at `now`: the buffer halves towards the base after a calm spell.
  void Opening(Clock::time_point now);
  // True once, after the buffer first grew: the user is told once.
  bool TakeFirstGrowth();

 private:
  int base_, most_, ms_;
  Clock::time_point changedAt_{};
  bool grown_ = false, told_ = false;
};

}  // namespace zarbel::audio
