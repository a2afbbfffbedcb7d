// SPDX-License-Identifier: GPL-3.0-or-later
// Which track plays next on the decks. Pure logic: the decks are described by row
// numbers only, and the caller applies the answer.
#pragma once

// One deck as the next-track rules see it.
struct DeckRows {
  int selected = -1;  // first selected row of the deck's list, -1 for none
  int current = -1;   // row of the deck's current track, -1 for none
  int count = 0;      // rows in the deck's playlist
};

// Both decks (index 0 left, 1 right) and the loop flag.
struct TwoDecks {
  DeckRows deck[2];
  bool loop = false;
};

// A choice of the next track: the row on a side (1 left, 2 right), or side 0 and row -1
// for none. When makesCurrent is set, that row becomes the side's current track.
struct NextPick {
  int side = 0;
  int row = -1;
  bool makesCurrent = false;
};

// The next track of one side from its own playlist: its first selected row; with no
// current track its first row; else the row after the current one; after the last row
// nothing, or the first row again in loop mode.
NextPick PickNextOnDeck(const TwoDecks& decks, int side);

// The next track after the current track of `endedSide` has ended. The other deck is
// preferred whenever it has something to play; the ended deck goes on only when the
// other deck's playlist is empty or used up.
NextPick PickNextAfterEnd(const TwoDecks& decks, int endedSide);
