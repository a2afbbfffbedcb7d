// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/tick_plan.h"

#include <algorithm>

namespace {

// The position moves in steps of the output's blocks: a tick this much after a second's
// boundary finds the read-out's new value.
constexpr long kPastBoundaryMs = 40;
// Fast ticks begin this long before the first thing due at the end, so that a track whose
// stream ends a little before its reported length is still followed at once.
constexpr long kWatchAheadMs = 1000;
constexpr long kSoonestMs = 20;
// A tick landing on something due comes no sooner than this: the position moves in the
// output's blocks, so a sooner one may find it where it was and ask again at once.
constexpr long kSoonestLandingMs = 5;

}  // namespace

namespace {

int PlainDelay(const TickMoment& m) {
  // A track of no known length (a module, a web stream) can end at any moment.
  if (m.busy || m.t < m.fadeInMs || m.lengthMs <= 0) return kFastTickMs;
  long delay = kSlowestTickMs;
  if (m.t >= 0) delay = std::min(delay, 1000 - m.t % 1000 + kPastBoundaryMs);
  const long remaining = m.lengthMs - m.t;
  if (remaining > 0) delay = std::min(delay, remaining % 1000 + 1 + kPastBoundaryMs);
  const long untilWatch = m.toHandOverMs - std::max(m.leadMs, 0L) - kWatchAheadMs;
  if (untilWatch <= 0) return kFastTickMs;
  delay = std::min(delay, untilWatch);
  return static_cast<int>(std::clamp(delay, kSoonestMs, static_cast<long>(kSlowestTickMs)));
}

}  // namespace

int NextTickDelay(const TickMoment& m) {
  const int delay = PlainDelay(m);
  // What is due before the next tick would happen up to a tick late.
  if (m.dueMs > 0 && m.dueMs < delay) return static_cast<int>(std::max(m.dueMs, kSoonestLandingMs));
  return delay;
}
