// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/session/session_rules.h"
#include "rules/session/session_text.h"

#include <gtest/gtest.h>

namespace {

// The limit lies between 0 and 1: zero is replaced like the negative values, while 1 is kept
// although it is far below the default.
TEST(SessionRules, StoredCoordinateBelowOneBecomesFifty) {
  const struct {
    long stored, used;
  } cases[] = {{-32000, 50}, {-1, 50}, {0, 50}, {1, 1}, {50, 50}, {1234, 1234}};
  for (const auto& c : cases) EXPECT_EQ(StoredCoordinate(c.stored), c.used) << c.stored;
}

TEST(SessionRules, AStoredSessionKeepsEveryLineTheProgramWritesAndDropsTheDamagedOnes) {
  // What the program writes, and what a person may add, comes through as it is.
  const std::string good =
      "; comment\n# comment\n\n[MainFrame]\nx=130\nrecpl0=/lists/a = b [1].m3u\n"
      "  indented = value\n[MainFrame/left]\ntitlewidth=200\n[CdDrives] ; note\nD=/dev/sr0\n";
  // Compared byte for byte: comments, blank lines, indentation and the note after a header all
  // survive. A value may itself hold "=" and brackets, since only the first "=" splits the line.
  EXPECT_EQ(SessionTextWithoutDamage(good), good);
  // A carriage return ends a line, alone or before a line feed.
  EXPECT_EQ(SessionTextWithoutDamage("[a]\r\nx=1\r=2\ry=3\r\n\r\n"), "[a]\nx=1\ny=3\n\n");
  // A last line without an ending gains one, so the result is not always identical even when
  // nothing is dropped.
  EXPECT_EQ(SessionTextWithoutDamage("[a]\nx=1"), "[a]\nx=1\n");
  const std::string damaged =
      "=x\n = 5\ntwo words=1\na/b=1\nno equals sign\n[/MainFrame]\n[]\n[a//b]\n[a/]\n"
      "[a/../b]\n[./a]\n[a\\]b]\n[a] junk\n[unclosed\n\v=x\nk\fy=1\nk\xe3\x80\x80y=1\n";
  // Each line is damaged in its own way, so the whole text must vanish; one line let through is
  // enough to fail. Keys that are empty or have white space inside are refused, and so are group
  // paths with an empty, "." or ".." step. Text after a header is damage unless it is a comment,
  // as in "[CdDrives] ; note" above.
  EXPECT_EQ(SessionTextWithoutDamage(damaged), "");
  // The entries under a header that is left out go with it, instead of joining the group
  // before; a group named a second time (in any case) is such a header.
  EXPECT_EQ(SessionTextWithoutDamage("[a]\nx=1\n[/b]\ny=2\n[c]\nz=3\n[A]\nx=4\n[c/d]\nw=5\n"),
            "[a]\nx=1\n[c]\nz=3\n[c/d]\nw=5\n");
}

// A missing count arrives as -1 and reads as none, the same as a stored 0. The upper limit holds
// however large the stored number is: 1000 still reads 10 entries.
TEST(SessionRules, RecentCountReadsNoneForMissingOrZeroAndAtMostTen) {
  const struct {
    long stored;
    int read;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 3}, {10, 10}, {11, 10}, {1000, 10}};
  for (const auto& c : cases) EXPECT_EQ(RecentCountToRead(c.stored), c.read) << c.stored;
}

// The ending is compared without regard to case and needs its dot, so "/lists/m3u" is a track. A
// playlist name without a separator is skipped, but a track needs none. NamedItem turns
// "party.m3u" into "/home/me/party.m3u", which has the separator and counts as a playlist.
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
  // The flag for unsaved changes shows only as a star after a playlist's name, so without a
  // playlist it changes nothing.
  EXPECT_EQ(WindowTitle("", true), "Zarbel - Zarbel");
  EXPECT_EQ(WindowTitle("/music/party.m3u", false), "Zarbel - Zarbel - [party.m3u]");
  EXPECT_EQ(WindowTitle("/music/party.m3u", true), "Zarbel - Zarbel - [party.m3u *]");
  // The separator is "/" unless given; here it must be passed for the folder part to be cut off.
  EXPECT_EQ(WindowTitle("C:\\Music\\party.m3u", true, '\\'), "Zarbel - Zarbel - [party.m3u *]");
  EXPECT_EQ(WindowTitle("party.M3U", false), "Zarbel - Zarbel - [party.M3U]");
}

TEST(SessionRules, RecentMenuLabelShowsThePathAsItIs) {
  EXPECT_EQ(RecentMenuLabel("/lists/party.m3u"), "/lists/party.m3u");
  // In a menu label a single "&" marks the shortcut letter, so it is doubled to show as itself.
  EXPECT_EQ(RecentMenuLabel("/lists/Rock & Roll.m3u"), "/lists/Rock && Roll.m3u");
  // A tab in a label commonly sets off the shortcut key's text, so it becomes a space.
  EXPECT_EQ(RecentMenuLabel("/lists/a\tb.m3u"), "/lists/a b.m3u");
  // An empty path still gives a label that is not empty.
  EXPECT_EQ(RecentMenuLabel(""), " ");
}

}  // namespace
