// SPDX-License-Identifier: GPL-3.0-or-later
// Which track comes next: the next-track rules over both playlists as they stand, passing
// over rows whose file is gone or not decodable until that file changes. No toolkit.
#pragma once

#include <array>

#include "decks/deck_player.h"
#include "rules/mix/next_track.h"

// The deck a pick names (one that names none has no deck: check pick.side first).
inline Side PickedSide(const NextPick& pick) { return pick.side == kLeft ? kLeft : kRight; }

class NextChoice {
 public:
  NextChoice(const DeckWiring& wiring, const DeckModes& modes, std::array<DeckPlayer, 2>& decks)
      : wiring_(wiring), modes_(modes), decks_(decks) {}

  // Both decks as the next-track rules see them.
  TwoDecks Describe() const;
  // The deck's next track from its own playlist (see PickNextOnDeck); may make it current.
  MySoundSource* NextOnDeck(Side side);
  // The next track after `ended`'s track ended, on whichever deck gets it (*next side).
  MySoundSource* NextAfterEnd(Side ended, Side* nextSide);
  // What NextOnDeck(side) (after: false) or NextAfterEnd(side) would give, changing
  // nothing: the side of the pick, 0 for none.
  int Peek(Side side, bool after) const;
  // The entry could not be played: its row is marked and shown so.
  void MarkUnplayable(MySoundSource* track);
  // Why a track's file gives no sound: gone, or not decodable.
  static const char* FileFailure(MySoundSource* track);

 private:
  DeckPlayer& deck(Side side) { return decks_[side == kLeft ? 0 : 1]; }
  const DeckPlayer& deck(Side side) const { return decks_[side == kLeft ? 0 : 1]; }
  MySoundSource* ApplyPick(const NextPick& pick);
  // A pick made again past rows marked unplayable whose file has not changed since; a
  // row whose file has changed loses its mark and is taken.
  // Only `apply` takes the mark off a row whose file is back, and shows it.
  template <typename PickFn>
  NextPick PassOverUnplayable(PickFn pick, bool apply = true) const;

  const DeckWiring& wiring_;
  const DeckModes& modes_;
  std::array<DeckPlayer, 2>& decks_;
};
