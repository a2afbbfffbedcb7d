// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/fade_settings.h"

#include "rules/mix/fade_curves.h"

// Restores a fade slot from stored numbers and adapts its curve when a length is chosen. Type and
// length are checked separately, so a bad one falls back alone; flatChosen survives only beside
// type 0.
FadeSlotSetting FadeSlotFromStore(long type, long lengthMs, long flatChosen) {
  FadeSlotSetting setting;
  if (type >= 0 && type <= 2) setting.type = static_cast<int>(type);
  // The lengths a field takes (fade_curves.h).
  if (lengthMs >= -kMaxFadeSeconds * 1000 && lengthMs <= kMaxFadeSeconds * 1000)
    setting.lengthMs = static_cast<int>(lengthMs);
  setting.flatChosen = setting.type == 0 && flatChosen == 1;
  return setting;
}

int TypeAfterLengthChosen(int type, bool flatChosen, int lengthMs) {
  return type == 0 && !flatChosen && lengthMs > 0 ? 1 : type;
}
