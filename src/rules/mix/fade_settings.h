// SPDX-License-Identifier: GPL-3.0-or-later
// A fade slot's settings between runs, and the curve a length brings with it. Pure.
#pragma once

// Fade types: 0 none (flat), 1 linear, 2 the knee curve.
struct FadeSlotSetting {
  int type = 1;  // a first run (nothing stored) fades linearly over 5 s
  int lengthMs = 5000;
  bool flatChosen = false;  // "none" was chosen for the slot on purpose
};

// What a missing key reads as.
inline constexpr long kNotStored = -(1L << 40);

// Stored values as read (kNotStored for a missing key). A missing or out-of-range value
// takes the first run's.
FadeSlotSetting FadeSlotFromStore(long type, long lengthMs, long flatChosen);

// The curve once a fade length of `lengthMs` is chosen: "none" turns linear, so that a
// length alone makes a fade, unless "none" was chosen for the slot on purpose.
int TypeAfterLengthChosen(int type, bool flatChosen, int lengthMs);
