// SPDX-License-Identifier: GPL-3.0-or-later
// "Fade now": the hand-over from the playing deck to the other one at once, and which
// deck leads. No toolkit, no audio layer.
#pragma once

// A deck's part in a hand-over.
struct Handover {
  // The track position (ms) where the deck's early fade-out ends and the deck stops;
  // -1 while none runs. Counted on the track's own clock, so a pause holds it.
  long outEndMs = -1;
  // The deck's fades run although automatic crossfade is off: set on both decks of a
  // hand-over, until the incoming track's fade-in is over.
  bool fadesWithoutAuto = false;
  // The early fade-out's curve and length, fixed when it begins: a later change of the
  // deck's settings (player mode puts every curve back to none) does not bend it.
  int outType = 0;
  int outLength = 0;
};

// The remaining time a deck's fades see at position t with r ms left in the track: r,
// or the time to the early fade-out's end (less 1 ms, so that it runs from its first
// moment) when that comes first.
long HandoverRemaining(const Handover& handover, long t, long r);

// True once the early fade-out has run its length: the deck stops.
bool HandoverOutDone(const Handover& handover, long t);

// One deck as the leading-deck rule sees it.
struct DeckRun {
  bool plays = false;
  unsigned long startedAt = 0;  // a count that grows with every start on either deck
};

// The leading deck: of the decks that play, the one started most recently (1 left,
// 2 right); 0 when neither plays.
int LeadingDeck(const DeckRun& left, const DeckRun& right);
