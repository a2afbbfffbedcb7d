// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/play_report.h"

// Gives the fixed wording for how a play began or ended, as literals nobody has to free.
const char* StartedByName(StartedBy how) {
  switch (how) {
    case StartedBy::kHand:
      return "by hand";
    case StartedBy::kAutomatic:
      return "automatic";
    case StartedBy::kFadeNow:
      return "fade now";
    case StartedBy::kDesktop:
      return "desktop control";
  }
  // Reached only by a value outside the enumerators; the caller gets an empty string, not null.
  return "";
}

const char* EndedByName(EndedBy how) {
  switch (how) {
    case EndedBy::kEnd:
      return "to its end";
    case EndedBy::kHandOver:
      return "hand-over";
    case EndedBy::kStopped:
      return "stopped";
    case EndedBy::kFailed:
      return "failed";
  }
  return "";
}
