// SPDX-License-Identifier: GPL-3.0-or-later
// Where a track hands over and how long it runs in a mix, from its measurement and the
// level settings: the mix point, the outro, the silent tail. No toolkit.
#pragma once

#include "decks/deck_settings.h"

class MySoundSource;

class MixPoints {
 public:
  MixPoints(const DeckWiring& wiring, const DeckModes& modes) : wiring_(wiring), modes_(modes) {}

  // Time from t to the track's mix point (its last sound or outro end at that mix point,
  // else its end): what the automatic crossfade counts down to.
  long ToMixPointMs(MySoundSource* track, long t) const;
  // The track's outro when the mix point is there (a stream only); -1 otherwise.
  long OutroOf(MySoundSource* track) const;
  // With the silence-aware hand-over, the track's silent tail has begun: it counts as ended.
  bool MusicOver(MySoundSource* track) const;
  // From an automatic start to the hand-over, ms; -1 when the length is not known.
  long RunMs(MySoundSource* track) const;
  // From an automatic start to its outro at that mix point; -1 for none.
  long RunOutroMs(MySoundSource* track) const;

 private:
  const DeckWiring& wiring_;
  const DeckModes& modes_;
};
