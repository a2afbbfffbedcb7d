// SPDX-License-Identifier: GPL-3.0-or-later
// The deck read-outs: whole seconds shown as minutes and seconds, what a tick shows,
// and where a seek lands. Pure logic.
#pragma once
#include <string>

// "%02d:%02d" of seconds / 60 and seconds % 60 (3725 gives "62:05"). A negative value,
// which a position past the reported length can give, shows as "00:00".
std::string ClockText(long seconds);

// What a tick of a playing deck shows for position t and length in milliseconds.
struct TickReadout {
  long remainingMs;  // length - t, or 0 when the length is unknown (below 1 ms)
  std::string elapsed;
  std::string remaining;
  int slider;  // t in whole seconds, within the slider's range 0..length in seconds
};
TickReadout ReadoutAt(long t, long length);

// Whether a position slider `pixels` wide over 0..maximum shows `value` at another place
// than `shown`. A track longer than the slider is wide moves the knob less than a pixel a
// second, and each move has the toolkit lay the window out again.
bool MovesKnob(int shown, int value, int maximum, int pixels);

// Where the position slider lands a stream of `length` ms: whole seconds from the
// slider's fraction value / maximum. A slider without range (maximum 0) means the start.
struct SeekPoint {
  long elapsedSeconds;
  long remainingSeconds;
};
SeekPoint SeekPointOf(int value, int maximum, long length);
