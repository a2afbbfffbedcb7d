// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/recent_list.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

TEST(RecentList, NewPathsGoOnTopAndTheEleventhPushesOutTheOldest) {
  List list;
  // Paths 0 to 10 are eleven pushes into a list that holds ten, so path 0 drops off the end and
  // the list runs from 10 down to 1.
  for (int i = 0; i < 11; ++i) PushRecent(list, "/l/" + std::to_string(i) + ".m3u");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), "/l/10.m3u");
  EXPECT_EQ(list.back(), "/l/1.m3u");
}

TEST(RecentList, AKnownPathMovesToTheTopWithItsNewSpelling) {
  const List start = {"/l/a.m3u", "/l/b.m3u", "/l/C.m3u", "/l/\xe9.m3u"};
  const struct {
    const char* pushed;
    List expected;
  } cases[] = {
      {"/l/b.m3u", {"/l/b.m3u", "/l/a.m3u", "/l/C.m3u", "/l/\xe9.m3u"}},
      {"/L/B.M3U", {"/L/B.M3U", "/l/a.m3u", "/l/C.m3u", "/l/\xe9.m3u"}},
      {"/l/c.m3u", {"/l/c.m3u", "/l/a.m3u", "/l/b.m3u", "/l/\xe9.m3u"}},
      {"/l/a.m3u", start},
      // Only ASCII letters fold; other bytes compare exactly.
      {"/l/\xc9.m3u", {"/l/\xc9.m3u", "/l/a.m3u", "/l/b.m3u", "/l/C.m3u", "/l/\xe9.m3u"}},
  };
  for (const auto& c : cases) {
    // A fresh copy each time, so no case builds on the one before.
    List list = start;
    PushRecent(list, c.pushed);
    EXPECT_EQ(list, c.expected) << c.pushed;
  }
}

TEST(RecentList, AFullListWithTheSamePathKeepsTen) {
  List list;
  for (int i = 0; i < 10; ++i) list.push_back("/l/" + std::to_string(i) + ".m3u");
  // Matches the last entry apart from case, so that entry is replaced and moved to the top; with
  // nothing pushed out, 0 to 8 shift down one row.
  PushRecent(list, "/l/9.M3U");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), "/l/9.M3U");
  EXPECT_EQ(list.back(), "/l/8.m3u");
}

}  // namespace
