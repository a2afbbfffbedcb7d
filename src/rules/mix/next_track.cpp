// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/next_track.h"

namespace {

// Picks the row to play next from each deck's selection, current row and row count, and changes
// none of them. PickNextAfterEnd decides which deck goes on, the other one first, and leaves the
// choice within a deck mostly to PickNextOnDeck. A side other than 2 is read as left.
const DeckRows& Rows(const TwoDecks& decks, int side) { return decks.deck[side == 2 ? 1 : 0]; }

int OtherSide(int side) { return side == 2 ? 1 : 2; }

// Also false without a current track, so callers that need that case test current < 0 themselves.
bool BeforeLastRow(const DeckRows& d) { return d.current >= 0 && d.current < d.count - 1; }

NextPick FirstRow(const DeckRows& d, int side, bool makesCurrent) {
  if (d.count <= 0) return {};
  return {side, 0, makesCurrent};
}

}  // namespace

NextPick PickNextOnDeck(const TwoDecks& decks, int side) {
  const DeckRows& d = Rows(decks, side);
  if (d.selected >= 0 && d.selected < d.count) return {side, d.selected, false};
  if (d.current < 0) return FirstRow(d, side, true);
  if (BeforeLastRow(d)) return {side, d.current + 1, false};
  return decks.loop ? FirstRow(d, side, true) : NextPick{};
}

NextPick PickNextAfterEnd(const TwoDecks& decks, int endedSide) {
  const int xSide = endedSide == 2 ? 2 : 1;
  const int ySide = OtherSide(xSide);
  const DeckRows& x = Rows(decks, xSide);
  const DeckRows& y = Rows(decks, ySide);

  if (y.selected >= 0 && y.selected < y.count) return {ySide, y.selected, false};
  if (y.current < 0) {
    if (y.count > 0) return FirstRow(y, ySide, true);
    if (BeforeLastRow(x)) return PickNextOnDeck(decks, xSide);
    return decks.loop ? FirstRow(x, xSide, false) : NextPick{};
  }
  if (BeforeLastRow(y)) return PickNextOnDeck(decks, ySide);
  // A selection on the ended deck counts only here and in the like branch above, while a row
  // follows its current one.
  if (BeforeLastRow(x)) return PickNextOnDeck(decks, xSide);
  if (!decks.loop) return {};
  if (y.count > 0) return FirstRow(y, ySide, false);
  return FirstRow(x, xSide, false);
}
