/*
 * Runs a deck's 100 ms timer; a repeated start leaves it undisturbed.
 */
#include "app/deck.h"

Deck::Deck(wxEvtHandler* owner, Side side) : side_(side), timer_(owner, ControlsOf(side).timer) {}

void Deck::StartTicks() {
  if (!timer_.IsRunning()) timer_.Start(100);
}

void Deck::StopTicks() { timer_.Stop(); }
