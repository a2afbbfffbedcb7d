// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/time_format.h"

#include <algorithm>
#include <cstdio>

std::string ClockText(long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

TickReadout ReadoutAt(long t, long length) {
  // A position past the length leaves remainingMs negative; only its text is held at 00:00.
  const long remaining = length >= 1 ? length - t : 0;
  const long slider = std::clamp(t / 1000, 0L, std::max(length, 0L) / 1000);
  return {remaining, ClockText(t / 1000), ClockText(remaining / 1000), static_cast<int>(slider)};
}

bool MovesKnob(int shown, int value, int maximum, int pixels) {
  if (shown == value) return false;
  // A move to either end counts even below one pixel, so the knob comes to rest exactly there. In
  // between, with maximum 600 and 300 pixels, 10 and 11 both fall on pixel 5 and nothing moves,
  // while 12 falls on 6.
  if (maximum <= 0 || pixels <= 0 || value <= 0 || value >= maximum) return true;
  const auto at = [&](int v) { return static_cast<long long>(v) * pixels / maximum; };
  return at(shown) != at(value);
}

SeekPoint SeekPointOf(int value, int maximum, long length) {
  const double f = maximum > 0 ? static_cast<double>(value) / maximum : 0.0;
  return {static_cast<long>(length * f * 0.001), static_cast<long>(length * (1.0 - f) * 0.001)};
}
