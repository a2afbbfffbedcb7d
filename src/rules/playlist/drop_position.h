// SPDX-License-Identifier: GPL-3.0-or-later
// Where dropped files go in a playlist view. Pure logic.
#pragma once
#include <vector>

struct RowSpan {
  int top;
  int height;
};

// The first row whose middle lies strictly below y, or the number of rows when there is
// none; -1 for a view without rows. x plays no part.
int DropPosition(const std::vector<RowSpan>& rows, int y);
