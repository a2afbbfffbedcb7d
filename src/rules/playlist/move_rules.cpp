// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/move_rules.h"

#include <algorithm>
#include <set>

namespace {

// Turns a selection of row numbers into ordered steps and the selection that results, without
// touching a playlist. The two step planners start at the edge the rows move toward and keep the
// places already settled in a set, which becomes the new selection in ascending order.
// PlanTransfer instead carries two running numbers, the rows taken out so far and the insert
// position.
std::vector<int> Flagged(const std::set<int>& rows) { return {rows.begin(), rows.end()}; }

}  // namespace

StepPlan PlanMoveUp(const std::vector<int>& selected) {
  StepPlan plan;
  std::set<int> moved;
  for (int d : selected) {
    // A settled place above blocks the row: {0, 1, 3} gives the exchange 3 and the new selection
    // {0, 1, 2}.
    if (d > 0 && moved.count(d - 1) == 0) {
      moved.insert(d - 1);
      plan.exchanges.push_back(d);
    } else {
      moved.insert(d);
    }
  }
  plan.selected = Flagged(moved);
  return plan;
}

StepPlan PlanMoveDown(const std::vector<int>& selected, int count) {
  StepPlan plan;
  std::set<int> moved;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    const int d = *it;
    if (d < count - 1 && moved.count(d + 1) == 0) {
      moved.insert(d + 1);
      plan.exchanges.push_back(d);
    } else {
      moved.insert(d);
    }
  }
  plan.selected = Flagged(moved);
  return plan;
}

std::vector<Transfer> PlanTransfer(const std::vector<int>& selected,
                                   const std::vector<bool>& playing, int targetFirstSelected,
                                   int targetCount) {
  int insertAt = targetFirstSelected == targetCount - 1 ? -1 : targetFirstSelected;
  std::vector<Transfer> plan;
  int taken = 0;  // entries already taken out above the current row
  for (int row : selected) {
    if (row < static_cast<int>(playing.size()) && playing[row]) continue;
    int to = -1;
    if (insertAt != -1) to = ++insertAt;
    // Entries taken out earlier have shifted this one up: rows {1, 3}, neither playing, leave from
    // 1 and then from 2.
    plan.push_back({row - taken, to});
    ++taken;
  }
  return plan;
}
