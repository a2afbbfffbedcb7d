// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/controls/window_placement.h"

#include <algorithm>

Extent RefittedClient(Extent client, Extent oldMin, Extent newMin) {
  return {newMin.width + std::max(0, client.width - oldMin.width),
          newMin.height + std::max(0, client.height - oldMin.height)};
}

Extent RestoredClient(Extent stored, Extent min) {
  return {std::max(stored.width, min.width), std::max(stored.height, min.height)};
}

namespace {
// One axis: the length shrunk to the area (never below the minimum), then the start
// kept inside [areaStart, areaEnd - length], or at areaStart when it cannot fit.
void Fit(int& start, int& length, int areaStart, int areaLength, int min) {
  length = std::max(std::min(length, areaLength), min);
  const int last = areaStart + areaLength - length;
  start = last < areaStart ? areaStart : std::clamp(start, areaStart, last);
}
}  // namespace

Box PlaceOnScreen(Box window, Box area, Extent min) {
  Fit(window.x, window.width, area.x, area.width, min.width);
  Fit(window.y, window.height, area.y, area.height, min.height);
  return window;
}
