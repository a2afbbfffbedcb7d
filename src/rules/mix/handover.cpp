// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/handover.h"

long HandoverRemaining(const Handover& handover, long t, long r) {
  if (handover.outEndMs < 0) return r;
  // One millisecond less, so that the fade-out runs from the very moment of the
  // hand-over (a fade-out runs while less than its length remains).
  const long early = handover.outEndMs - t - 1;
  return early < r ? early : r;
}

bool HandoverOutDone(const Handover& handover, long t) {
  return handover.outEndMs >= 0 && t >= handover.outEndMs;
}

int LeadingDeck(const DeckRun& left, const DeckRun& right) {
  if (left.plays && right.plays) return right.startedAt > left.startedAt ? 2 : 1;
  if (left.plays) return 1;
  return right.plays ? 2 : 0;
}
