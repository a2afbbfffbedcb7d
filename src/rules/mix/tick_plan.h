// SPDX-License-Identifier: GPL-3.0-or-later
// When a playing deck's next tick is due. Ticks come every 100 ms while something moves
// with time (a fade runs, a hand-over is under way, the fade-out, the other deck's early
// start or the end is near); otherwise only when a read-out is to show a new second,
// which is about two ticks a second instead of ten. Pure logic.
#pragma once

constexpr int kFastTickMs = 100;
constexpr int kSlowestTickMs = 1000;
// A paused deck's ticks: a resume hurries them.
constexpr int kPausedTickMs = 10000;

struct TickMoment {
  long t = 0;             // position, ms
  long lengthMs = 0;      // reported length; 0 when unknown
  long toHandOverMs = 0;  // to where the deck hands over: its last sound or its length
  long fadeInMs = 0;      // the deck's fade-in runs while t < fadeInMs
  long leadMs = 0;        // how long before the hand-over something starts there
  bool busy = false;      // a hand-over of "fade now" runs
  // The deck acts in this many ms (the other deck's early start, the end of a hand-over's
  // fade-out): the tick lands on it. -1: nothing.
  long dueMs = -1;
};

int NextTickDelay(const TickMoment& moment);
