// SPDX-License-Identifier: GPL-3.0-or-later
// The look of a playlist row whose entry has played since the playlists were last saved
// or loaded: grey text. The playing look (bold red) wins while it plays.
#pragma once

#include <wx/colour.h>

#include "gui/playlist/unplayable_look.h"

// The text colour of a row that is not playing; one whose file could not be played keeps
// its own look (gui/playlist/unplayable_look.h).
inline wxColour RestingRowColour(bool played, bool unplayable = false) {
  if (unplayable) return UnplayableRowColour();
  return played ? wxColour(128, 128, 128) : wxColour(0, 0, 0);
}
