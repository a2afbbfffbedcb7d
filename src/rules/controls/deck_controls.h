// The controls and timer of each deck by role, and the one rule that tells which deck a
// side code, control or timer identifier belongs to. No toolkit.
#pragma once

#include <vector>

// Side codes used by the deck operations.
enum Side { kLeft = 1, kRight = 2 };

// One deck's identifiers (gui/widgets/ids.h), by role.
struct DeckControls {
  int play, stop, position, elapsed, length, remaining;
  int fadeInType, fadeInLength, fadeOutType, fadeOutLength;
  int add, remove, volume, sort, moveUp, moveDown, moveAcross, list;
  int timer;
};

// Every identifier in one deck's table.
std::vector<int> AllIds(const DeckControls& d);

// The table of the deck on `side` (kLeft or kRight; anything else is the right deck).
const DeckControls& ControlsOf(int side);

// The side code kLeft and every identifier in the left deck's table name the left deck;
// every other code names the right deck.
Side SideOf(int codeOrId);
