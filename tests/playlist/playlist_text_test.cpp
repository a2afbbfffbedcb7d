// SPDX-License-Identifier: GPL-3.0-or-later
// Playlist files as other players and people write them: each kind gives the right
// entries on the right decks, read whole or byte by byte.
#include "rules/playlist/playlist_text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Files = std::set<std::string>;

// Feeds playlist text to PlaylistTextReader and compares the format it finds, the entries with
// their decks, and whether the file may become the current playlist. ReadText builds a reader
// whose file check answers from a set of names, feeds it whole or in single bytes, and calls
// Finish before collecting the results here. The set steers the cases where the reading of a line
// depends on which files exist. The sniffing test calls SniffPlaylistFormat directly, and the
// refusal test drives a reader itself because it needs other file names.
struct Read {
  PlaylistFormat format;
  std::string entries;  // "L:path|R:path|..."
  bool adoptable;
};

// Deck, path and order end up in one string, so a lost, swapped or misplaced entry shows in a
// single comparison.
std::string Describe(const std::vector<PlaylistEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += (e.rightDeck ? "R:" : "L:") + e.path + "|";
  return out;
}

// The playlist path sets the folder for relative lines. The file check holds a reference to the
// caller's set, which outlives the reader, as the reader ends with this call.
Read ReadText(const std::string& text, const Files& existing, bool bytewise,
              const std::string& playlistPath = "/lists/party.m3u") {
  PlaylistTextReader reader(playlistPath,
                            [&existing](const std::string& p) { return existing.count(p) > 0; });
  // Single bytes put a chunk boundary inside byte-order marks, CRLF pairs, tags and escapes, so
  // any state the reader fails to carry over between calls shows up.
  if (bytewise) {
    for (char c : text) reader.Feed(std::string_view(&c, 1));
  } else {
    reader.Feed(text);
  }
  reader.Finish();
  return {reader.Format(), Describe(reader.Entries()), reader.Adoptable()};
}

// Being a std::string and not a bare literal, it can be joined to the case texts with +.
const std::string kBom = "\xEF\xBB\xBF";
const auto M3u = PlaylistFormat::M3u;
const auto Pls = PlaylistFormat::Pls;
const auto Xspf = PlaylistFormat::Xspf;

// A changed reading of a path wins only when its file exists and the file as written does not.
// "..\music\a.mp3" becomes /music/a.mp3, but "sub\b.mp3" stays because both forms exist, and
// "sub\c.mp3" stays because neither does. Blanks around a line and code page 1252 bytes follow the
// same rule, and changes can combine: "sub\" with two \xE9 bytes is found as a UTF-8 name under
// /lists/sub/.
TEST(PlaylistText, EachKindOfFileGivesItsEntries) {
  const struct {
    const char* name;
    std::string text;
    // The names the file check says yes to. When empty, no file exists for the reader, so paths
    // get only the changes that need no check, such as decoding a file URL.
    Files existing;
    // In file URLs %2f decodes to a slash, so "a%2fb" gives a/b, while "%zz" is not hexadecimal
    // and stays. An address is kept whole when it names a host other than localhost, or when %00
    // would put a zero byte into the path.
    PlaylistFormat format;
    // PLS entries follow the number in their key, not the order of lines: File2 comes first in the
    // text but second here, and File10 follows it because numbers are compared as numbers. A wrong
    // NumberOfEntries changes nothing, and an empty File3 gives no entry. An XSPF track gives one
    // entry, from its first location.
    const char* expected;
  } cases[] = {
      {"own format after a byte-order mark",
       kBom + "#EXTM3U\n#EXTINF:1,/m/a.mp3 (L)\n../m/a.mp3\n#EXTINF:2,/m/b.mp3 (R)\n../m/b.mp3\n",
       {},
       M3u,
       "L:/m/a.mp3|R:/m/b.mp3|"},
      {"plain paths, blank lines skipped",
       "/m/a.mp3\n\n  \nsub/b.mp3\n",
       {},
       M3u,
       "L:/m/a.mp3|L:/lists/sub/b.mp3|"},
      {"plain paths after a byte-order mark", kBom + "a.mp3\r\n", {}, M3u, "L:/lists/a.mp3|"},
      {"lower-case header and info lines",
       "#extm3u\n#extinf:5,Song (R)\na.mp3\nb.mp3\n",
       {},
       M3u,
       "R:/lists/a.mp3|L:/lists/b.mp3|"},
      {"directives between info line and path",
       "#EXTM3U\n#EXTINF:10,T\n#EXTVLCOPT:network-caching=1000\n#EXTGRP:g\n#EXTALB:a\n#EXTART:b\n"
       "#PLAYLIST:p\n# a comment\na.mp3\n",
       {},
       M3u,
       "L:/lists/a.mp3|"},
      {"a second info line replaces the first",
       "#EXTM3U\n#EXTINF:1,x (R)\n#EXTINF:1,y\nb.mp3\n",
       {},
       M3u,
       "L:/lists/b.mp3|"},
      {"CR, LF and CRLF line ends",
       "#EXTM3U\ra.mp3\rb.mp3\r\nc.mp3\nd.mp3",
       {},
       M3u,
       "L:/lists/a.mp3|L:/lists/b.mp3|L:/lists/c.mp3|L:/lists/d.mp3|"},
      {"file URLs become paths",
       "#EXTM3U\n#EXTINF:1,x\nfile:///m/my%20music/caf%C3%A9.mp3\nFILE://localhost/m/"
       "a%2fb%zz.mp3\nfile:/m/c.mp3\n",
       {},
       M3u,
       "L:/m/my music/caf\xC3\xA9.mp3|L:/m/a/b%zz.mp3|L:/m/c.mp3|"},
      {"other addresses are kept as written",
       "http://radio.example/live.mp3\nfile://server/share/a.mp3\nfile:///m/a%00.mp3\nrtsp://x/y\n",
       {},
       M3u,
       "L:http://radio.example/live.mp3|L:file://server/share/a.mp3|L:file:///m/a%00.mp3|L:rtsp://"
       "x/y|"},
      {"backslashes read as slashes when only that file exists",
       "..\\music\\a.mp3\nsub\\b.mp3\nsub\\c.mp3\n\\m\\d.mp3\n",
       {"/music/a.mp3", "/lists/sub\\b.mp3", "/lists/sub/b.mp3", "/m/d.mp3"},
       M3u,
       "L:/music/a.mp3|L:/lists/sub\\b.mp3|L:/lists/sub\\c.mp3|L:/m/d.mp3|"},
      {"blanks around a path line go when only the file without them exists",
       "  a.mp3\n\tb.mp3 \n \t/m/c.mp3\t\n kept.mp3\n gone.mp3 \n  file:///m/d.mp3\n",
       {"/lists/a.mp3", "/lists/b.mp3", "/m/c.mp3", "/lists/ kept.mp3", "/lists/kept.mp3",
        "/m/d.mp3"},
       M3u,
       "L:/lists/a.mp3|L:/lists/b.mp3|L:/m/c.mp3|L:/lists/ kept.mp3|L:/lists/ gone.mp3 |"
       "L:/m/d.mp3|"},
      {"drive letters stay as written",
       "D:\\Track02.cda\nC:/Music/a.mp3\nq:x.mp3\n",
       {"/lists/q:x.mp3"},
       M3u,
       "L:D:\\Track02.cda|L:C:/Music/a.mp3|L:/lists/q:x.mp3|"},
      {"code page 1252 when only that name exists",
       "caf\xE9.mp3\n\x93quoted\x94.mp3\nna\xEFve.mp3\nbad\x81.mp3\nsub\\\xE9t\xE9.mp3\n",
       {"/lists/caf\xC3\xA9.mp3", "/lists/\xE2\x80\x9Cquoted\xE2\x80\x9D.mp3",
        "/lists/na\xEFve.mp3", "/lists/na\xC3\xAFve.mp3", "/lists/sub/\xC3\xA9t\xC3\xA9.mp3"},
       M3u,
       "L:/lists/caf\xC3\xA9.mp3|L:/lists/\xE2\x80\x9Cquoted\xE2\x80\x9D.mp3|L:/lists/na\xEFve.mp3|"
       "L:/lists/bad\x81.mp3|L:/lists/sub/\xC3\xA9t\xC3\xA9.mp3|"},
      {"own pairs are read byte for byte",
       "#EXTM3U\n#EXTINF:0,/lists/#1 hit.mp3 (L)\n#1 hit.mp3\n#EXTINF:0,/lists/http://x "
       "(R)\nhttp://x\n"
       "#EXTINF:0,/lists/a\\b.mp3 (L)\na\\b.mp3\n#EXTINF:0, (L)\n\n",
       {"/lists/a/b.mp3"},
       M3u,
       "L:/lists/#1 hit.mp3|R:/lists/http://x|L:/lists/a\\b.mp3|L:|"},
      {"PLS keys in any order, entry count wrong",
       "[playlist]\nNumberOfEntries=7\nTitle2=B\nFile2=b.mp3\nLength1=3\nfile1 = /m/a.mp3 "
       "\nFile10=c.mp3\n"
       "Version=2\n",
       {},
       Pls,
       "L:/m/a.mp3|L:/lists/b.mp3|L:/lists/c.mp3|"},
      {"PLS after a mark and blank lines, CRLF",
       kBom + "\r\n  "
              "[Playlist]\r\nFile1=http://radio.example/live\r\nFile2=..\\m\\a.mp3\r\nFile3=\r\n",
       {"/m/a.mp3"},
       Pls,
       "L:http://radio.example/live|L:/m/a.mp3|"},
      {"PLS keys of other sections",
       "[playlist]\nFile1=a.mp3\n[other]\nFile2=b.mp3\nFileX=c.mp3\n",
       {},
       Pls,
       "L:/lists/a.mp3|"},
      {"XSPF: file URLs, relative references, addresses; tracks without a location dropped",
       kBom + "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<playlist version=\"1\" "
              "xmlns=\"http://xspf.org/ns/0/\"><title>Party</title><trackList>\n"
              "<track><location>file:///m/my%20music/caf%C3%A9.mp3</location></track>\n"
              "<track><title>no location</title></track>\n"
              "<track><location> sub/a%20b.mp3 </location><location>/m/second.mp3</location>"
              "</track>\n"
              "<track><location>http://radio.example/live?a=1&amp;b=2</location></track>\n"
              "<track><location><![CDATA[/m/x&y.mp3]]></location></track>\n"
              "</trackList></playlist>\n",
       {},
       Xspf,
       "L:/m/my music/caf\xC3\xA9.mp3|L:/lists/sub/a b.mp3|L:http://radio.example/live?a=1&b=2|"
       "L:/m/x&y.mp3|"},
  };
  for (const auto& c : cases) {
    for (bool bytewise : {false, true}) {
      const Read read = ReadText(c.text, c.existing, bytewise);
      EXPECT_EQ(read.entries, c.expected) << c.name << (bytewise ? " (byte by byte)" : "");
      EXPECT_EQ(read.format, c.format) << c.name;
      EXPECT_TRUE(read.adoptable) << c.name;
    }
  }
}

// A file is only taken as the current playlist when saving over it would lose nothing.
TEST(PlaylistText, FilesWithoutEntriesAreNotAdopted) {
  // A header alone is enough, as an empty playlist looks like that. A comment or an info line
  // without its path makes the file unfit, since a save would drop that line.
  const struct {
    const char* name;
    // The binary case passes its length, 17, because its text holds zero bytes and would otherwise
    // be cut at the first one.
    std::string text;
    bool adoptable;
  } cases[] = {
      {"empty playlist as the program saves it", "#EXTM3U\n", true},
      {"header after a mark, blank lines", kBom + "#EXTM3U\r\n\r\n", true},
      {"empty file", "", false},
      {"only blank space", " \n\t\n", false},
      {"info line without a path", "#EXTM3U\n#EXTINF:0,/m/a.mp3 (L)\n", false},
      {"comments only", "#EXTM3U\n# nothing here\n", false},
      {"PLS without files", "[playlist]\nNumberOfEntries=0\nVersion=2\n", false},
      {"binary file", std::string("ID3\x03\x00\x00\x00\x00\x0f\x76 \nTIT2\n", 17), false},
  };
  for (const auto& c : cases) {
    const Read read = ReadText(c.text, {}, false);
    EXPECT_EQ(read.adoptable, c.adoptable) << c.name;
    if (!c.adoptable) {
      EXPECT_EQ(read.entries, "") << c.name;
    }
  }
}

// The second argument says whether the text is complete. "\n [play" may still grow into
// "[playlist]", so it stays Unknown until the end is known, and then falls back to M3u. Likewise
// "\xEF\xBB" may be the start of a byte-order mark, while "\xEF[" can no longer be one. Blank
// space and a full mark before the first real character are skipped.
TEST(PlaylistText, KindIsToldByTheFirstThingInTheText) {
  EXPECT_EQ(SniffPlaylistFormat("", false), PlaylistFormat::Unknown);
  EXPECT_EQ(SniffPlaylistFormat("\xEF\xBB", false), PlaylistFormat::Unknown);
  EXPECT_EQ(SniffPlaylistFormat("\n [play", false), PlaylistFormat::Unknown);
  EXPECT_EQ(SniffPlaylistFormat("\n [play", true), PlaylistFormat::M3u);
  EXPECT_EQ(SniffPlaylistFormat("[PLAYLIST]", false), PlaylistFormat::Pls);
  EXPECT_EQ(SniffPlaylistFormat("#EXTM3U\n[playlist]", false), PlaylistFormat::M3u);
  EXPECT_EQ(SniffPlaylistFormat("\xEF\xBB\xBF[playlist]", false), PlaylistFormat::Pls);
  EXPECT_EQ(SniffPlaylistFormat("\xEF[playlist]", false), PlaylistFormat::M3u);
  EXPECT_EQ(SniffPlaylistFormat("\xEF\xBB\xBF \n<?xml", false), PlaylistFormat::Xspf);
}

// Load takes only a playlist: other text would become dead rows, and the next save would
// overwrite the file. A header-less list of paths is taken in a file named as M3U only.
TEST(PlaylistText, TextThatIsNoPlaylistIsRefused) {
  // The file name matters only for text with no sign of its kind: "a.mp3" is accepted under .M3U8,
  // in any letter case, while the lines of notes.txt are refused. A header or a [playlist] section
  // is enough under any name. XSPF that breaks off early still counts as a playlist.
  const struct {
    const char* name;
    const char* path;
    std::string text;
    bool recognised;
  } cases[] = {
      {"CUE sheet", "/lists/album.cue",
       "REM GENRE Rock\nFILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", false},
      {"text file", "/lists/notes.txt", "buy milk\ncall Anna\n", false},
      {"XML of another kind", "/lists/page.xspf", "<html><body>x</body></html>", false},
      {"XSPF cut short", "/lists/cut.xspf", "<playlist><trackList><track><location>/m/a.mp3", true},
      {"plain paths named .M3U8", "/lists/list.M3U8", "a.mp3\n", true},
      {"header in a file of any name", "/lists/list.txt", "#EXTM3U\na.mp3\n", true},
      {"PLS in a file of any name", "/lists/list.txt", "[playlist]\nFile1=a.mp3\n", true},
  };
  for (const auto& c : cases) {
    // An empty file check is given, as none of these cases depends on which files exist.
    PlaylistTextReader reader(c.path, {});
    reader.Feed(c.text);
    reader.Finish();
    EXPECT_EQ(reader.Recognised(), c.recognised) << c.name;
    // Refused text must also leave no entries and not be adoptable, so a caller that looks at just
    // one of these results still gets nothing from it.
    if (!c.recognised) {
      EXPECT_TRUE(reader.Entries().empty()) << c.name;
      EXPECT_FALSE(reader.Adoptable()) << c.name;
    }
  }
}

}  // namespace
