// SPDX-License-Identifier: GPL-3.0-or-later
// What both decks read and the mix sets: the modes, the crossfader and the fade tables;
// and what every part of the decks reaches outside itself. No toolkit.
#pragma once

#include <memory>

#include "decks/deck_ports.h"
#include "rules/loudness/loudness_rules.h"
#include "rules/mix/fade_curves.h"
#include "rules/mix/gain_law.h"

class SoundPort;

// One fade of a deck: the curve chosen, its length, and whether its picture shows it running.
struct DeckFade {
  int type = 0;
  int length = 0;  // milliseconds
  bool active = false;
};

// The modes the window sets.
struct DeckModes {
  bool mixer = true;  // both decks; false: player mode, the left deck alone
  bool autoCrossfade = false;
  bool loop = false;
  analysis::LevelSettings levels;  // level matching, silence-aware hand-over, target
};

// Set by the mix, read by the decks.
struct MixSettings {
  DeckModes modes;
  CrossfaderPosition crossfader;
  std::unique_ptr<FadeCurves> curves;
};

// The outside world of the decks and the mix.
struct DeckWiring {
  SoundPort& port;
  TickClock& clock;
  DeckPlaylists& playlists;
  const LoudnessLookup& loudness;
  DeckView& view;
  PlayReports& reports;
};
