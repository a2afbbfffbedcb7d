// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/deck_controls.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gui/widgets/ids.h"

namespace {

// Every control and the timer of a deck names that deck, and the two tables share nothing.
TEST(DeckControls, EveryOwnIdentifierNamesItsDeck) {
  const std::vector<int> leftIds = AllIds(ControlsOf(kLeft));
  const std::vector<int> rightIds = AllIds(ControlsOf(kRight));
  const std::set<int> left(leftIds.begin(), leftIds.end());
  const std::set<int> right(rightIds.begin(), rightIds.end());
  EXPECT_EQ(left.size(), 19u);
  EXPECT_EQ(right.size(), 19u);
  for (int id : left) {
    EXPECT_EQ(SideOf(id), kLeft) << id;
    EXPECT_EQ(right.count(id), 0u) << id;
  }
  for (int id : right) EXPECT_EQ(SideOf(id), kRight) << id;
}

// Side codes, and codes of no deck at all, which fall to the right deck.
TEST(DeckControls, SideCodesAndForeignCodes) {
  const struct {
    int code;
    Side side;
  } cases[] = {{kLeft, kLeft},
               {kRight, kRight},
               {0, kRight},
               {ids::Crossfader, kRight},
               {ids::SetLeft, kRight},
               {ids::MasterVolume, kRight},
               {ids::LeftVolume, kLeft},
               {ids::MoveToRight, kLeft},
               {ids::MoveToLeft, kRight}};
  for (const auto& c : cases) EXPECT_EQ(SideOf(c.code), c.side) << c.code;
  EXPECT_EQ(ControlsOf(kLeft).play, ids::LeftPlay);
  EXPECT_EQ(ControlsOf(kRight).list, ids::RightList);
}

// The preset buttons, the Play buttons and the side codes move the crossfader to their
// end; any other code leaves it.
TEST(DeckControls, CrossfaderPresetsAndDeckCodes) {
  const CrossfaderPosition now{17, -50, 50};
  struct Case {
    int code;
    int target;
  } cases[] = {{1, -50},
               {ids::SetLeft, -50},
               {ids::LeftPlay, -50},
               {2, 50},
               {ids::SetRight, 50},
               {ids::RightPlay, 50},
               {ids::SetCenter, 0},
               {ids::Crossfader, 17},
               {0, 17}};
  for (const Case& c : cases)
    EXPECT_EQ(CrossfaderTarget(CrossfaderMoveOf(c.code), now), c.target) << c.code;
}

}  // namespace
