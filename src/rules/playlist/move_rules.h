// SPDX-License-Identifier: GPL-3.0-or-later
// Which rows the move buttons exchange and where moved entries land. Pure rules on row
// numbers; the frame applies them to the playlists and their views.
#pragma once
#include <vector>

struct StepPlan {
  // Rows d, in the order the exchanges happen: up exchanges d - 1 and d, down d and d + 1.
  std::vector<int> exchanges;
  // The rows selected afterwards, ascending.
  std::vector<int> selected;
};

// Moving the selected rows (ascending) one row up. A selected row at the top stays, and so
// does every selected row directly below one that stays; the others move up by one.
StepPlan PlanMoveUp(const std::vector<int>& selected);
// The mirror image: rows are visited from the last, and the bottom row of `count` stays.
StepPlan PlanMoveDown(const std::vector<int>& selected, int count);

struct Transfer {
  int from;  // row in the source playlist at the moment the entry is taken out
  int to;    // position in the target playlist, or -1 to append
};

// Moving the selected rows (ascending) of one playlist to the other. Rows flagged in
// `playing` stay where they are. The others follow the target's first selected row in
// their order, or are appended when the target has no selected row or its first selected
// row is its last one.
std::vector<Transfer> PlanTransfer(const std::vector<int>& selected,
                                   const std::vector<bool>& playing, int targetFirstSelected,
                                   int targetCount);
