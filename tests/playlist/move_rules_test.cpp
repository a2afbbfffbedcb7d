// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/move_rules.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<int>;

// Checks move planning on bare row numbers. PlanMoveUp and PlanMoveDown give the rows to exchange,
// in order, and the selection afterwards; PlanTransfer gives the steps that carry rows to the
// other list. Steps are meant to run one after another, so each number allows for the steps before
// it.
TEST(MoveRules, OneRowUpOrDown) {
  const struct {
    bool up;
    // Moving {0, 2, 3} up leaves row 0 in place, then 2 goes to 1 and 3 to 2, so the selection
    // ends as {0, 1, 2}.
    Rows selected;
    Rows exchanges;
    Rows after;
  } cases[] = {
      {true, {0, 1}, {}, {0, 1}},  // nothing moves, both stay selected
      {true, {2, 3}, {2, 3}, {1, 2}},
      {true, {0, 2, 3}, {2, 3}, {0, 1, 2}},
      {true, {0, 1, 3}, {3}, {0, 1, 2}},
      {false, {4}, {}, {4}},  // the last row stays
      {false, {3, 4}, {}, {3, 4}},
      {false, {0, 1}, {1, 0}, {1, 2}},  // visited from the last
      {false, {0, 2, 4}, {2, 0}, {1, 3, 4}},
  };
  for (const auto& c : cases) {
    const StepPlan plan = c.up ? PlanMoveUp(c.selected) : PlanMoveDown(c.selected, 5);
    EXPECT_EQ(plan.exchanges, c.exchanges) << c.up << " " << ::testing::PrintToString(c.selected);
    EXPECT_EQ(plan.selected, c.after) << c.up << " " << ::testing::PrintToString(c.selected);
  }
}

std::string Describe(const std::vector<Transfer>& plan) {
  std::string out;
  for (const auto& t : plan) out += std::to_string(t.from) + ">" + std::to_string(t.to) + " ";
  return out;
}

TEST(MoveRules, ToTheOtherPlaylist) {
  const struct {
    const char* name;
    // Taking rows 0, 2 and 3 gives sources 0, 1, 1, since each removal shifts the later rows up by
    // one. A target of -1 appends.
    Rows selected;
    std::vector<bool> playing;
    int targetFirst;
    int targetCount;
    const char* plan;
  } cases[] = {
      {"append to an unselected list", {0, 2, 3}, {}, -1, 4, "0>-1 1>-1 1>-1 "},
      {"append after its last row", {1}, {}, 3, 4, "1>-1 "},
      {"append to an empty list", {0, 1}, {}, -1, 0, "0>-1 0>-1 "},
      {"after the first selected row, in order", {0, 2, 3}, {}, 1, 4, "0>2 1>3 1>4 "},
      {"after row 0", {4}, {}, 0, 2, "4>1 "},
      {"the playing entry stays", {0, 1, 2}, {false, true, false}, -1, 1, "0>-1 1>-1 "},
      {"only the playing entry", {1}, {false, true}, 0, 3, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(PlanTransfer(c.selected, c.playing, c.targetFirst, c.targetCount)), c.plan)
        << c.name;
  }
}

}  // namespace
