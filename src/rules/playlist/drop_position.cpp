// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/drop_position.h"

#include <cstddef>

// Gives an insert index: for two rows of height 20 from top 0, y 9 gives 0, y 10 gives 1 and y 30
// gives 2.
int DropPosition(const std::vector<RowSpan>& rows, int y) {
  if (rows.empty()) return -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].top + 0.5 * rows[i].height > y) return static_cast<int>(i);
  }
  return static_cast<int>(rows.size());
}
