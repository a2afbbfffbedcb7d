// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/list_totals.h"

#include <cstdio>

namespace {
// Formats millisecond lengths for one row and for a whole list, both through DurationText, which
// drops the part of a second: 3725999 ms is 3725 s, shown as "1:02:05".
std::string DurationText(long long ms) {
  const long long seconds = ms / 1000;
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  } else {
    // Minutes beyond the full hours: 3725 / 60 is 62, and 62 % 60 is 2.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return text;
}
}  // namespace

std::string LengthText(long ms) { return ms > 0 ? DurationText(ms) : "-"; }

std::string TotalsText(const ListTotals& totals) {
  if (totals.tracks <= 0) return {};
  std::string text = std::to_string(totals.tracks) + (totals.tracks == 1 ? " track" : " tracks");
  // Without a known length the sum is left out: "3 tracks (3 of unknown length)".
  if (totals.unknown < totals.tracks) text += ", " + DurationText(totals.knownMs);
  if (totals.unknown > 0) text += " (" + std::to_string(totals.unknown) + " of unknown length)";
  return text;
}
