// SPDX-License-Identifier: GPL-3.0-or-later
// One entry as a playlist reader gives it.
#pragma once
#include <string>

struct PlaylistEntry {
  std::string path;  // full path, or an address that is not opened
  bool rightDeck = false;
  bool stopAfter = false;  // the mix ends after this entry
};
