// SPDX-License-Identifier: GPL-3.0-or-later
// How loud each deck plays outside fades, the crossfader's presets, the master volume,
// and the percentage texts of their tooltips. No toolkit, no audio layer.
#pragma once
#include <string>

#include "rules/controls/side.h"

// The crossfader slider's state.
struct CrossfaderPosition {
  int value = 0;
  int min = -50;
  int max = 50;
};

// The factor a deck's slider value is scaled by: 1 for both decks while automatic
// crossfade is on; otherwise f = (value - min) / (max - min) for the right deck and 1 - f
// for the left. A crossfader without a range counts as centred.
double CrossfaderFactor(bool leftDeck, const CrossfaderPosition& crossfader, bool autoCrossfade);

// Deck slider value * factor, truncated: the volume 0..255 set on the deck's track.
int DeckVolume(int sliderValue, double factor);

// Where a preset, a hand-over or a mode moves the crossfader.
enum class CrossfaderMove { kToLeft, kToCentre, kToRight, kStay };
// Towards the deck on `side`.
CrossfaderMove CrossfaderTowards(Side side);
// The slider's value after the move: its minimum, 0, its maximum, or where it is.
int CrossfaderTarget(CrossfaderMove move, const CrossfaderPosition& crossfader);

// "Left %d%, Right %d%" with L = (max - value) * 100 / (max - min) + 0.5, truncated, R = 100 - L.
std::string CrossfaderToolTip(const CrossfaderPosition& crossfader);

// value * 100 / max + 0.5, truncated (a slider's share of its range, 0 when max <= 0).
int PercentOfRange(int value, int max);
// "%d%" of PercentOfRange: the deck and master volume sliders' tooltips.
std::string PercentToolTip(int value, int max);

// The audio library's master volume 0..255 from the master slider: value / max * 255,
// truncated (100 gives 255, 50 gives 127, 1 gives 2).
int MasterVolumeOf(int value, int max);
