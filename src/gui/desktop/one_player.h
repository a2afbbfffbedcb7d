// SPDX-License-Identifier: GPL-3.0-or-later
// One player per user: the first player owns a name on the session bus, and a later
// launch hands what its command line names to it instead of starting a second one.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The bus name the first player owns.
inline constexpr char kOnePlayerName[] = "org.zarbel.Zarbel";

enum class Launch {
  First,       // this process owns the name: it is the player
  HandedOver,  // another player took `items`: this process ends
  Alone,       // no session bus (or it did not answer in time): a player on its own
};

// Main thread, before the toolkit starts (so that a launch that hands over needs no
// display). Takes the name when no one holds it, else hands `items` (full paths and
// addresses, already independent of the working folder; none: raise the window) to its
// owner. Waits at most about `timeoutMs` for the bus.
Launch ClaimOrHandOver(const std::vector<std::string>& items, int timeoutMs = 1500);

// Main thread. What later launches hand over reaches `receiver` on the main loop; what
// came before a receiver was set waits for it.
void ReceiveHandedOver(std::function<void(const std::vector<std::string>&)> receiver);
