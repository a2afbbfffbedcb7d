// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/controls/window_placement.h"

#include <gtest/gtest.h>

namespace {

// Checks three pure size calculations for a window: refitting when the panel's minimum changes,
// restoring a stored size, and placing a stored window on the current screen. Each test compares
// results with literal expected values, so no real window is needed and no state passes between
// tests.
TEST(WindowPlacement, RefitKeepsTheRoomTheUserGave) {
  const struct {
    const char* what;
    // Each axis is worked out alone as newMin plus whatever client exceeds oldMin by, never less
    // than zero: width 1200 - 994 = 206, and 500 + 206 = 706.
    Extent client, oldMin, newMin, expected;
  } cases[] = {
      {"at its minimum: follows the panel", {994, 555}, {994, 555}, {500, 555}, {500, 555}},
      {"made larger: stays larger by as much", {1200, 800}, {994, 555}, {500, 555}, {706, 800}},
      {"back to mixer mode", {706, 800}, {500, 555}, {994, 555}, {1200, 800}},
      {"smaller than the old minimum counts as no room",
       {900, 500},
       {994, 555},
       {994, 600},
       {994, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RefittedClient(c.client, c.oldMin, c.newMin), c.expected);
  }
}

TEST(WindowPlacement, StoredSizeIsNeverBelowTheMinimum) {
  EXPECT_EQ(RestoredClient({1200, 900}, {994, 555}), (Extent{1200, 900}));
  EXPECT_EQ(RestoredClient({0, 0}, {994, 555}), (Extent{994, 555}));  // never stored
  // Each axis is raised separately: -5 becomes 994, while 2000 is kept because no upper limit
  // applies here.
  EXPECT_EQ(RestoredClient({-5, 2000}, {994, 555}), (Extent{994, 2000}));
}

TEST(WindowPlacement, StoredWindowIsPutOnTheScreenThereIsNow) {
  const Box area{0, 0, 1280, 1024};
  const Extent min{1000, 650};
  const struct {
    const char* what;
    // Boxes read left, top, width, height. A left of 2500 becomes 1280 - 1100 = 180, so the right
    // edge meets the area's.
    Box window, expected;
  } cases[] = {
      {"fits: unchanged", {130, 140, 1100, 700}, {130, 140, 1100, 700}},
      {"from a wider screen: moved back", {2500, 140, 1100, 700}, {180, 140, 1100, 700}},
      {"larger than the screen: shrunk to it", {50, 50, 3000, 2000}, {0, 0, 1280, 1024}},
      {"left of the screen", {-400, -30, 1100, 700}, {0, 0, 1100, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreen(c.window, area, min), c.expected);
  }
  // A screen smaller than the panel's minimum: the minimum wins, at the area's corner.
  EXPECT_EQ(PlaceOnScreen({300, 200, 1000, 650}, {0, 24, 800, 600}, min), (Box{0, 24, 1000, 650}));
}

}  // namespace
