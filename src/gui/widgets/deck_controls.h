// SPDX-License-Identifier: GPL-3.0-or-later
// The controls and timer of each deck by role, the one rule that tells which deck a side
// code, control or timer identifier belongs to, and where a crossfader button or a deck's
// code moves the crossfader.
#pragma once

#include <vector>

#include "rules/controls/side.h"
#include "rules/mix/gain_law.h"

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

// The preset buttons and the Play buttons move the crossfader to their end, as do the side
// codes kLeft and kRight; SetCenter to the centre; any other code leaves it.
CrossfaderMove CrossfaderMoveOf(int code);
