/*
 * Pins down the functions that turn stored settings, command-line arguments and playlist paths
 * into the values and texts the program uses. Each test feeds literal inputs and compares the
 * results, so the tests share no state and can run in any order.
 */
#include "rules/session/session_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionRules, StoredCoordinateBelowOneBecomesFifty) {
  const struct {
    long stored, used;
  } cases[] = {{-32000, 50}, {-1, 50}, {0, 50}, {1, 1}, {50, 50}, {1234, 1234}};
  for (const auto& c : cases) EXPECT_EQ(StoredCoordinate(c.stored), c.used) << c.stored;
}

// The count is clamped to 0 to 10: -1 and 0 both read none, 11 and 1000 both read 10.
TEST(SessionRules, RecentCountReadsNoneForMissingOrZeroAndAtMostTen) {
  const struct {
    long stored;
    int read;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {10, 10}, {11, 10}, {1000, 10}};
  for (const auto& c : cases) EXPECT_EQ(RecentCountToRead(c.stored), c.read) << c.stored;
}

// A playlist extension matches in either case, but needs its dot and a complete match: m3u8x and a
// bare m3u are tracks. A playlist name without the separator is skipped.
TEST(SessionRules, CommandLineArguments) {
  const struct {
    const char* arg;
    char sep;
    ArgumentKind kind;
  } cases[] = {
      {"/music/a.mp3", '/', ArgumentKind::Track},
      {"/lists/party.m3u", '/', ArgumentKind::Playlist},
      {"/lists/party.M3U", '/', ArgumentKind::Playlist},
      {"lists/party.m3U", '/', ArgumentKind::Playlist},
      {"party.m3u", '/', ArgumentKind::Skipped},
      {"D:\\Lists\\party.M3U", '\\', ArgumentKind::Playlist},
      {"D:/Lists/party.M3U", '\\', ArgumentKind::Skipped},  // only the separator marks a directory
      {"/lists/party.m3u8", '/', ArgumentKind::Playlist},
      {"/lists/radio.PLS", '/', ArgumentKind::Playlist},
      {"/lists/party.XSPF", '/', ArgumentKind::Playlist},
      {"radio.pls", '/', ArgumentKind::Skipped},
      {"/lists/party.m3u8x", '/', ArgumentKind::Track},
      {"/music/pls", '/', ArgumentKind::Track},
      {"/lists/m3u", '/', ArgumentKind::Track},
      {"m3u", '/', ArgumentKind::Track},
      {"", '/', ArgumentKind::Track},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyArgument(c.arg, c.sep), c.kind) << c.arg;
}

TEST(SessionRules, WindowTitle) {
  EXPECT_EQ(WindowTitle("", false), "Zarbel - Zarbel");
  // With an empty path the flag has no effect: the star appears only beside a name.
  EXPECT_EQ(WindowTitle("", true), "Zarbel - Zarbel");
  EXPECT_EQ(WindowTitle("/music/party.m3u", false), "Zarbel - Zarbel - [party.m3u]");
  EXPECT_EQ(WindowTitle("/music/party.m3u", true), "Zarbel - Zarbel - [party.m3u *]");
  // The separator is passed because this path uses backslashes; the default cuts at '/'.
  EXPECT_EQ(WindowTitle("C:\\Music\\party.m3u", true, '\\'), "Zarbel - Zarbel - [party.m3u *]");
  EXPECT_EQ(WindowTitle("party.M3U", false), "Zarbel - Zarbel - [party.M3U]");
}

// An & is doubled, so a menu that reads & as a shortcut mark draws one; a tab or an empty path
// becomes a space.
TEST(SessionRules, RecentMenuLabelShowsThePathAsItIs) {
  EXPECT_EQ(RecentMenuLabel("/lists/party.m3u"), "/lists/party.m3u");
  EXPECT_EQ(RecentMenuLabel("/lists/Rock & Roll.m3u"), "/lists/Rock && Roll.m3u");
  EXPECT_EQ(RecentMenuLabel("/lists/a\tb.m3u"), "/lists/a b.m3u");
  EXPECT_EQ(RecentMenuLabel(""), " ");
}

}  // namespace
