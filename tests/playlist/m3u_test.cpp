// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/m3u.h"

#include <gtest/gtest.h>

namespace {

// Checks the M3U writer, the reader and the own-text test against one another. WriteM3u turns two
// decks into pairs of an info line and a path line, ReadM3u or a hand-fed M3uReader turns text
// back into entries with a deck, and IsOwnM3uText accepts what the writer makes. Relative path
// lines count from the folder of the playlist's own path, which is /lists unless a case brings
// another. A reader fed by hand needs Finish before its results are read, since the last line may
// have no line end.
const std::string kList = "/lists/party.m3u";

// Lowering maxLine lets short texts show how over-long lines are split.
std::vector<M3uEntry> Read(std::string_view text, size_t maxLine = kM3uMaxLine) {
  return ReadM3u(text, kList, '/', maxLine);
}

// Puts deck, path and order into one string, so that a single comparison covers all three. An
// entry with an empty path still shows, as "L:|".
std::string Describe(const std::vector<M3uEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += (e.rightDeck ? "R:" : "L:") + e.path + "|";
  return out;
}

TEST(M3uWrite, EntriesAlternateLeftAndRightWithWholeSeconds) {
  // Seconds are cut towards zero: 205999 gives 205, 999 gives 0 and -1500 gives -1, not -2. The
  // byte \xe9 is not valid UTF-8 here and must pass through unchanged.
  const std::vector<M3uTrack> left = {
      {"/music/a.mp3", 205999}, {"/lists/b.mp3", 999}, {"/music/rock/c\xe9.mp3", -1500}};
  const std::vector<M3uTrack> right = {{"/lists/old/d.wav", 61000}};
  // The decks take turns until one runs out: left a, right d, left b, and then left c follows at
  // once because the right deck has no second track.
  EXPECT_EQ(WriteM3u(left, right, kList),
            "#EXTM3U\n"
            "#EXTINF:205,/music/a.mp3 (L)\n../music/a.mp3\n"
            "#EXTINF:61,/lists/old/d.wav (R)\nold/d.wav\n"
            "#EXTINF:0,/lists/b.mp3 (L)\nb.mp3\n"
            "#EXTINF:-1,/music/rock/c\xe9.mp3 (L)\n../music/rock/c\xe9.mp3\n");
  EXPECT_EQ(WriteM3u({}, {}, kList), "#EXTM3U\n");
}

TEST(M3uWrite, WrittenPlaylistsReadBackTheSame) {
  // Each path is awkward in its own way. The "(R)" inside a left track's name must not move it to
  // the right deck, as the real mark comes at the end of the info line. The empty path gives an
  // empty path line, which must come back as an entry and not be skipped as a blank one.
  const std::vector<M3uTrack> left = {{"/lists/a.mp3", 1000},
                                      {"/music/not utf8 \xff\xfe (R).mp3", 0},
                                      {std::string("/lists/") + std::string(3000, 'x') + ".mp3", 0},
                                      {"", 0}};
  const std::vector<M3uTrack> right = {{"/other/place/b.flac", 0}, {"/lists/sub/c.ogg", 0}};
  const auto entries = Read(WriteM3u(left, right, kList));
  // The file interleaves the decks, so entries are sorted back by deck first; order within a deck
  // is kept.
  std::vector<std::string> readLeft, readRight;
  for (const auto& e : entries) (e.rightDeck ? readRight : readLeft).push_back(e.path);
  ASSERT_EQ(readLeft.size(), left.size());
  ASSERT_EQ(readRight.size(), right.size());
  for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(readLeft[i], left[i].path) << i;
  for (size_t i = 0; i < right.size(); ++i) EXPECT_EQ(readRight[i], right[i].path) << i;
}

// Saving writes over a file only when it holds the program's own text: whatever the
// writer makes is its own; another player's file, or one a person touched, is not.
TEST(M3uOwnText, WhatTheWriterMakesAndNothingElse) {
  // These include paths whose lines could be taken for something else: "#1 hit.mp3" looks like a
  // comment, and the empty path gives a blank line. Both must still pass as the writer's own.
  const std::vector<M3uTrack> left = {{"/lists/a.mp3", 1000},
                                      {"/music/not utf8 \xff\xfe (R).mp3", -1500},
                                      {"/lists/#1 hit.mp3", 0},
                                      {"/lists//a.mp3", 0},
                                      {"/lists/../x.mp3", 0},
                                      {"http://radio.example/live", 0},
                                      {"", 0}};
  const std::vector<M3uTrack> right = {{"/other/place/b.flac", 7000}};
  for (const std::string& text :
       {WriteM3u(left, right, kList), WriteM3u({}, {}, kList), WriteM3u({}, right, kList)})
    EXPECT_TRUE(IsOwnM3uText(text, kList)) << text;

  const std::string own = "#EXTM3U\n#EXTINF:1,/lists/a.mp3 (L)\na.mp3\n";
  ASSERT_TRUE(IsOwnM3uText(own, kList));
  // Being readable is not enough to be own text: CRLF line ends and plain path lines load well in
  // the reading tests, yet they are refused here because the writer makes neither.
  const struct {
    const char* name;
    std::string text;
  } others[] = {
      {"another player's titles", "#EXTM3U\n#EXTINF:-1,Artist - Song\na.mp3\n"},
      {"byte-order mark", "\xEF\xBB\xBF" + own},
      {"CRLF", "#EXTM3U\r\n#EXTINF:1,/lists/a.mp3 (L)\r\na.mp3\r\n"},
      {"a directive", "#EXTM3U\n#EXTINF:1,/lists/a.mp3 (L)\n#EXTVLCOPT:x=1\na.mp3\n"},
      {"a comment", own + "# mine\n"},
      {"a blank line", own + "\n"},
      {"a plain path", own + "b.mp3\n"},
      {"a file URL", "#EXTM3U\n#EXTINF:1,/lists/a.mp3 (L)\nfile:///lists/a.mp3\n"},
      {"no header", "#EXTINF:1,/lists/a.mp3 (L)\na.mp3\n"},
      {"lower-case header", "#extm3u\n#EXTINF:1,/lists/a.mp3 (L)\na.mp3\n"},
      {"last line without its end", own.substr(0, own.size() - 1)},
      {"path line elsewhere", "#EXTM3U\n#EXTINF:1,/lists/a.mp3 (L)\nb.mp3\n"},
      {"length not a number", "#EXTM3U\n#EXTINF:x,/lists/a.mp3 (L)\na.mp3\n"},
      {"no deck mark", "#EXTM3U\n#EXTINF:1,/lists/a.mp3\na.mp3\n"},
      {"empty", ""},
  };
  for (const auto& c : others) EXPECT_FALSE(IsOwnM3uText(c.text, kList)) << c.name;
}

// The stop-after mark is a comment line before its entry's pair: written, read back (also
// before a plain path line), and part of the program's own text; a file without it is
// written as before.
TEST(M3uWrite, StopAfterMarkIsACommentLineBeforeItsEntry) {
  // The third value is the stop-after mark; b.mp3 leaves it out and so gets no mark line.
  const std::vector<M3uTrack> left = {{"/lists/a.mp3", 1000, true}, {"/lists/b.mp3", 2000}};
  const std::vector<M3uTrack> right = {{"/lists/c.mp3", 3000, true}};
  const std::string text = WriteM3u(left, right, kList);
  EXPECT_EQ(text,
            "#EXTM3U\n"
            "#ZARBEL-STOPAFTER\n#EXTINF:1,/lists/a.mp3 (L)\na.mp3\n"
            "#ZARBEL-STOPAFTER\n#EXTINF:3,/lists/c.mp3 (R)\nc.mp3\n"
            "#EXTINF:2,/lists/b.mp3 (L)\nb.mp3\n");
  EXPECT_TRUE(IsOwnM3uText(text, kList));
  const auto entries = Read(text);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries[0].stopAfter);
  EXPECT_TRUE(entries[1].stopAfter);
  EXPECT_FALSE(entries[2].stopAfter);

  // The mark is matched in any letter case and outlasts the note after it. The next path line,
  // b.mp3, uses it up, so c.mp3 is not marked.
  const auto byHand = Read("#zarbel-stopafter\n# a note\nb.mp3\nc.mp3\n#ZARBEL-STOPAFTER\n");
  ASSERT_EQ(byHand.size(), 2u);
  EXPECT_TRUE(byHand[0].stopAfter);
  EXPECT_FALSE(byHand[1].stopAfter);  // a mark with no entry after it marks nothing
  // A mark with no entry after it, or two marks in a row, is something the writer does not make,
  // so neither text counts as own.
  EXPECT_FALSE(IsOwnM3uText(text + "#ZARBEL-STOPAFTER\n", kList));
  EXPECT_FALSE(
      IsOwnM3uText("#EXTM3U\n#ZARBEL-STOPAFTER\n#ZARBEL-STOPAFTER\n"
                   "#EXTINF:1,/lists/a.mp3 (L)\na.mp3\n",
                   kList));
}

// A relative line that would not lead back to the track is replaced by the full path.
TEST(M3uWrite, PathsThatARelativeLineWouldChangeAreWrittenInFull) {
  // Cutting "/lists/" off "/lists//a.mp3" would leave "/a.mp3", an absolute path, and off
  // "/lists/../a.mp3" would leave "../a.mp3", which climbs and resolves to "/a.mp3".
  // "sub/../a.mp3" can stay relative because only leading ".." parts are climbed.
  const struct {
    const char* playlist;
    const char* track;
    const char* line;
  } cases[] = {
      {"/lists/party.m3u", "/lists//a.mp3", "/lists//a.mp3"},
      {"/lists/party.m3u", "/lists/../a.mp3", "/lists/../a.mp3"},
      {"/party.m3u", "/music/a.mp3", "/music/a.mp3"},  // the root folder
      {"/lists/party.m3u", "/lists/sub/../a.mp3", "sub/../a.mp3"},
  };
  for (const auto& c : cases) {
    const std::string text = WriteM3u({{c.track, 0}}, {}, c.playlist);
    // Takes the last line of the text: the search starts at size - 2 to step over the final line
    // end, finds the one before it, and adds 1 to reach the first character of the path line.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), std::string(c.line) + "\n")
        << c.track;
    const auto back = ReadM3u(text, c.playlist);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].path, c.track);
  }
}

// A track on another drive shares no folder with the playlist, so D:\a.mp3 is written in full,
// while those on C: are written relative to C:\lists.
TEST(M3uWrite, WindowsFormUsesTheBackslash) {
  EXPECT_EQ(WriteM3u({{"C:\\music\\a.mp3", 0}, {"D:\\a.mp3", 0}}, {{"C:\\lists\\old\\b.mp3", 0}},
                     "C:\\lists\\party.m3u", '\\'),
            "#EXTM3U\n"
            "#EXTINF:0,C:\\music\\a.mp3 (L)\n..\\music\\a.mp3\n"
            "#EXTINF:0,C:\\lists\\old\\b.mp3 (R)\nold\\b.mp3\n"
            "#EXTINF:0,D:\\a.mp3 (L)\nD:\\a.mp3\n");
}

// An unusable path keeps its place as an entry with an empty path: "../../../a.mp3" climbs above
// the root from /lists and gives "L:|", as does an empty line right after an info line. An info
// line with no path after it gives no entry, and a second info line replaces the first.
TEST(M3uRead, LinesAndTheirMeaning) {
  const struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"crlf", "#EXTM3U\r\n#EXTINF:1,x (R)\r\na.mp3\r\n", "R:/lists/a.mp3|"},
      {"no final line end", "#EXTM3U\n#EXTINF:1,x (L)\nlast.mp3", "L:/lists/last.mp3|"},
      {"blank after mark", "#EXTM3U\n#EXTINF:1,x (R) \na.mp3\n", "L:/lists/a.mp3|"},
      {"absolute and relative", "#EXTM3U\n#EXTINF:\n/m/a.mp3\n#EXTINF:\n../m/b.mp3\n",
       "L:/m/a.mp3|L:/m/b.mp3|"},
      {"too many ..", "#EXTM3U\n#EXTINF:\n../../../a.mp3\n", "L:|"},
      {"empty path line", "#EXTM3U\n#EXTINF:\n\n", "L:|"},
      {"header not first", "#EXTINF:\nearly.mp3\n#EXTM3U and more\n#EXTINF:\na.mp3\n",
       "L:/lists/early.mp3|L:/lists/a.mp3|"},
      {"no header", "#EXTINF:1,x (R)\na.mp3\n", "R:/lists/a.mp3|"},
      {"plain list", "#EXTM3U\na.mp3\nb.mp3\n", "L:/lists/a.mp3|L:/lists/b.mp3|"},
      {"info line case", "#EXTM3U\n#extinf:1,x (R)\na.mp3\n", "R:/lists/a.mp3|"},
      {"info line without path", "#EXTM3U\n#EXTINF:1,x (R)\n", ""},
      {"info line after info line", "#EXTM3U\n#EXTINF:\n#EXTINF:\nb.mp3\n", "L:/lists/b.mp3|"},
      {"lone carriage returns end lines", "#EXTM3U\n#EXTINF:\na\rb.mp3\r\r\n",
       "L:/lists/a|L:/lists/b.mp3|"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(Read(c.text)), c.expected) << c.name;

  using namespace std::string_literals;
  // The s suffix keeps the zero byte inside the string; a plain literal turned into a string would
  // end there, and the test would not see whether the reader carries it through.
  const auto bytes = Read("#EXTM3U\n#EXTINF:\n\xff\x00z.mp3\n"s);
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0].path, "/lists/\xff\x00z.mp3"s);
}

// A playlist with a header but no entries must be told apart from text without a header. The cut
// "#EXTM3" is one letter short, so Finish must not take it for one.
TEST(M3uRead, HeaderIsReportedSeparately) {
  M3uReader empty(kList);
  empty.Feed("#EXTM3U\n");
  empty.Finish();
  EXPECT_TRUE(empty.SawHeader());
  EXPECT_TRUE(empty.Entries().empty());
  M3uReader plain(kList);
  plain.Feed("a.mp3\n#EXTM3");
  plain.Finish();
  EXPECT_FALSE(plain.SawHeader());
}

// "#EXTINF:1," is exactly ten characters, and so is "abcdef (R)", which is why the split falls
// between them.
TEST(M3uRead, OverLongLinesAreTakenInPieces) {
  // With a limit of ten, the info line's second piece becomes the path and its deck
  // mark is never seen; the real path line is then a plain entry of its own.
  EXPECT_EQ(Describe(Read("#EXTM3U\n#EXTINF:1,abcdef (R)\nx.mp3\n", 10)),
            "L:/lists/abcdef (R)|L:/lists/x.mp3|");
  // A line of exactly the limit is one line.
  EXPECT_EQ(Describe(Read("#EXTM3U\n#EXTINF:\n0123456789\n", 10)), "L:/lists/0123456789|");
  // Lines far beyond 2 047 characters are read whole with the program's limit.
  const std::string name(5000, 'n');
  EXPECT_EQ(Describe(Read("#EXTM3U\n#EXTINF:0,x (R)\n" + name + "\n")), "R:/lists/" + name + "|");
}

// Feeding single bytes parts each CR from its LF, and the pair must still end one line. If the LF
// ended a second one, the blank line after an info line would become an entry with an empty path.
TEST(M3uRead, ChunkBoundariesDoNotMatter) {
  const std::string text =
      "a line longer than sixteen\r\n#EXTM3U\r\n#EXTINF:3,a (R)\r\nsub/a.mp3\r\n#EXTINF:\r\nb\r";
  const std::string whole = Describe(Read(text, 16));
  M3uReader bytewise(kList, '/', 16);
  for (char c : text) bytewise.Feed(std::string_view(&c, 1));
  bytewise.Finish();
  EXPECT_EQ(Describe(bytewise.Entries()), whole);
  // The exact text is checked as well, because the two ways of feeding could agree on a wrong
  // result. The first line splits after 16 characters, at "a line longer th".
  EXPECT_EQ(whole, "L:/lists/a line longer th|L:/lists/an sixteen|R:/lists/sub/a.mp3|L:/lists/b|");
}

// A path counts as absolute here by its drive letter. "\music\a.mp3" has none, so it is joined to
// C:\lists with a doubled backslash, and "..\..\a.mp3" climbs past the drive and gives an empty
// path.
TEST(M3uRead, WindowsForm) {
  const auto entries = ReadM3u(
      "#EXTM3U\n#EXTINF:\n..\\music\\a.mp3\n#EXTINF:\nD:\\a.mp3\n#EXTINF:\n\\music\\a.mp3\n"
      "#EXTINF:\n..\\..\\a.mp3\n",
      "C:\\lists\\party.m3u", '\\');
  EXPECT_EQ(Describe(entries), "L:C:\\music\\a.mp3|L:D:\\a.mp3|L:C:\\lists\\\\music\\a.mp3|L:|");
}

}  // namespace
