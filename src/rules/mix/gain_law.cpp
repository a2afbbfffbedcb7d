// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/gain_law.h"

#include <cstdio>

namespace {

// Turns slider positions into volumes, crossfader targets and tooltip percentages. For a deck,
// CrossfaderFactor gives its share and DeckVolume multiplies the slider value by it. Deck and
// master volumes both end in Clamp255, which truncates, holds the result in 0..255 and makes NaN
// 0.
int Clamp255(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<int>(v);
}

}  // namespace

double CrossfaderFactor(bool leftDeck, const CrossfaderPosition& crossfader, bool autoCrossfade) {
  if (autoCrossfade) return 1.0;
  const int span = crossfader.max - crossfader.min;
  // At value 0 in -50..50, f is 50 / 100 = 0.5 and both decks play at half their slider value.
  const double f = span > 0 ? static_cast<double>(crossfader.value - crossfader.min) / span : 0.5;
  return leftDeck ? 1.0 - f : f;
}

int DeckVolume(int sliderValue, double factor) { return Clamp255(sliderValue * factor); }

CrossfaderMove CrossfaderTowards(Side side) {
  return side == kLeft ? CrossfaderMove::kToLeft : CrossfaderMove::kToRight;
}

int CrossfaderTarget(CrossfaderMove move, const CrossfaderPosition& crossfader) {
  switch (move) {
    case CrossfaderMove::kToLeft:
      return crossfader.min;
    case CrossfaderMove::kToRight:
      return crossfader.max;
    case CrossfaderMove::kToCentre:
      // The fixed value 0, the middle of the default -50..50; it is not worked out from min and
      // max.
      return 0;
    case CrossfaderMove::kStay:
      break;
  }
  return crossfader.value;
}

std::string CrossfaderToolTip(const CrossfaderPosition& crossfader) {
  const int span = crossfader.max - crossfader.min;
  const int left =
      span > 0 ? static_cast<int>(
                     static_cast<double>(crossfader.max - crossfader.value) * 100 / span + 0.5)
               : 50;
  char text[64];
  // The right share is taken from the rounded left one, so the two add up to 100.
  std::snprintf(text, sizeof text, "Left %d%%, Right %d%%", left, 100 - left);
  return text;
}

int PercentOfRange(int value, int max) {
  if (max <= 0) return 0;
  return static_cast<int>(static_cast<double>(value) * 100 / max + 0.5);
}

std::string PercentToolTip(int value, int max) {
  return std::to_string(PercentOfRange(value, max)) + "%";
}

int MasterVolumeOf(int value, int max) {
  if (max <= 0) return 0;
  return Clamp255(static_cast<double>(value) / max * 255);
}
