// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/drop_position.h"

#include <gtest/gtest.h>

namespace {

TEST(DropPosition, FirstRowWhoseMiddleIsBelowThePoint) {
  // Three rows of height 20 starting at 0: middles at 10, 30, 50.
  const std::vector<RowSpan> rows = {{0, 20}, {20, 20}, {40, 20}};
  const struct {
    int y, position;
  } cases[] = {
      {0, 0},  {9, 0},  {10, 1},            // exactly on a middle: not below it
      {15, 1},                              // lower half of row 0 inserts before row 1
      {35, 2}, {49, 2}, {50, 3}, {500, 3},  // below the last middle appends
  };
  for (const auto& c : cases) EXPECT_EQ(DropPosition(rows, c.y), c.position) << c.y;
}

TEST(DropPosition, OddHeightsUseTheExactMiddle) {
  const std::vector<RowSpan> rows = {{3, 17}};  // middle 11.5
  EXPECT_EQ(DropPosition(rows, 11), 0);
  EXPECT_EQ(DropPosition(rows, 12), 1);
}

TEST(DropPosition, EmptyViewHasNoPosition) { EXPECT_EQ(DropPosition({}, 0), -1); }

}  // namespace
