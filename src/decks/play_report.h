// SPDX-License-Identifier: GPL-3.0-or-later
// What the decks report about each play of a track: how it started and how it ended. The
// window passes these on to the history of what played; tests record them.
#pragma once

#include <string>

#include "rules/controls/side.h"

class MySoundSource;

// How a play began.
enum class StartedBy {
  kHand,       // Play, a double click, a key, a restored session
  kAutomatic,  // automatic crossfade or player mode went on to the next track
  kFadeNow,    // "fade now" (the window's button or key)
  kDesktop,    // desktop control (media keys, a desktop player widget)
};

// How a play ended.
enum class EndedBy {
  kEnd,       // the track played to its end (or to its last sound)
  kHandOver,  // its fade-out under a hand-over ran out, or a cut to the next track
  kStopped,   // stopped by hand, by removing its row, or by starting another track on its deck
  kFailed,    // it could not start, or stopped early; `reason` says why
};

struct PlayStart {
  Side side = kLeft;
  MySoundSource* track = nullptr;  // valid during the call only
  StartedBy how = StartedBy::kHand;
  float gain = 1.0f;  // the level-matching gain applied at the start
};

struct PlayEnd {
  Side side = kLeft;
  MySoundSource* track = nullptr;  // valid during the call only
  EndedBy how = EndedBy::kStopped;
  std::string reason;  // for kFailed: what went wrong, in words a user reads
  long heardMs = 0;    // how long the track was heard (pauses not counted)
};

// The level-matching gain of a play was set after its start (its measurement arrived
// during the play): the gain it is heard at from now on.
struct PlayLevel {
  Side side = kLeft;
  float gain = 1.0f;
  bool glided = false;  // it was heard at the gain of its start first and glides to this one
};

const char* StartedByName(StartedBy how);
const char* EndedByName(EndedBy how);
