// SPDX-License-Identifier: GPL-3.0-or-later
// XSPF files as players write them, and broken ones: the tracks with their locations,
// titles, creators and durations; nothing read past what the text holds.
#include "rules/playlist/xspf.h"

#include <gtest/gtest.h>

namespace {

// One string per list keeps the cases readable: "location|title|creator|duration;" for each track,
// with -1 for a duration that is absent or not a whole number, and an empty string for no tracks.
std::string Describe(const std::vector<XspfTrack>& tracks) {
  std::string out;
  for (const XspfTrack& t : tracks)
    out += t.location + "|" + t.title + "|" + t.creator + "|" + std::to_string(t.durationMs) + ";";
  return out;
}

// Builds the deep nesting case: 100000 open tags, which would strain the stack of a reader that
// called itself for each level.
std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(Xspf, TracksAndTheirFields) {
  // A track counts only once its location element has closed with something in it: a cut inside
  // the next closing tag keeps the track, while a cut inside the location or a blank location
  // gives none. Tracks must sit in a trackList under a playlist root, and their fields directly in
  // the track. &#233; becomes the UTF-8 bytes C3 A9, while &#0; and &bogus; stay as written.
  const struct {
    const char* name;
    std::string text;
    bool isXspf;
    const char* expected;
  } cases[] = {
      {"all fields, any order, blanks kept inside titles",
       "<playlist><trackList><track><duration> 215000 </duration><creator>A &amp; B</creator>"
       "<title> Song </title><location>/m/a.mp3</location></track></trackList></playlist>",
       true, "/m/a.mp3| Song |A & B|215000;"},
      {"numeric references, unknown ones kept, bad duration",
       "<playlist><trackList><track><location>/m/&#233;&#x263A;&bogus;&#0;</location>"
       "<duration>3.5</duration></track></trackList></playlist>",
       true, "/m/\xC3\xA9\xE2\x98\xBA&bogus;&#0;|||-1;"},
      {"namespace prefixes, attributes with '>' in quotes, empty elements",
       "<x:playlist xmlns:x='http://xspf.org/ns/0/'><x:trackList><x:track a=\"1>2\">"
       "<x:location>/m/a.mp3</x:location><x:image/></x:track><x:track/></x:trackList>"
       "</x:playlist>",
       true, "/m/a.mp3|||-1;"},
      {"fields of other levels are not the track's",
       "<playlist><title>List</title><location>/m/list</location><trackList><track>"
       "<extension><location>/m/deep</location><title>deep</title></extension>"
       "<location>/m/a.mp3</location></track></trackList></playlist>",
       true, "/m/a.mp3|||-1;"},
      {"DOCTYPE with an internal subset, comment holding tags",
       "<!DOCTYPE playlist [<!ENTITY x \"y\">]><!-- <track> --><playlist><trackList><track>"
       "<location>/m/a.mp3</location></track></trackList></playlist>",
       true, "/m/a.mp3|||-1;"},
      {"tracks outside a trackList",
       "<playlist><track><location>/m/a.mp3</location></track>"
       "</playlist>",
       true, ""},
      {"another root",
       "<rss><trackList><track><location>/m/a.mp3</location></track></trackList>"
       "</rss>",
       false, ""},
      {"cut short in a tag", "<playlist><trackList><track><location>/m/a.mp3</location></tr", true,
       "/m/a.mp3|||-1;"},
      {"cut short in a location", "<playlist><trackList><track><location>/m/a", true, ""},
      {"cut short after an empty location",
       "<playlist><trackList><track><location> </location><title>t", true, ""},
      {"cut short in a comment", "<playlist><trackList><!-- ", true, ""},
      {"unbalanced closing tags", "</a></b><playlist></x></playlist></playlist>", true, ""},
      {"deep nesting", "<playlist><trackList><track>" + Repeated("<a>", 100000), true, ""},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a reader that leaves it unset fails the
    // case.
    bool isXspf = !c.isXspf;
    EXPECT_EQ(Describe(ReadXspfTracks(c.text, &isXspf)), c.expected) << c.name;
    EXPECT_EQ(isXspf, c.isXspf) << c.name;
  }
}

TEST(Xspf, ATextPastTheLimitGivesNothing) {
  const std::string text =
      "<playlist><trackList><track><location>/m/a.mp3</location></track></trackList></playlist>";
  // A text of exactly the limit is read; with the limit one byte lower, even the complete track is
  // not reported.
  for (std::size_t limit : {text.size(), text.size() - 1}) {
    XspfReader reader("/lists/x.xspf", '/', limit, {});
    // Split right after "<playlist>", so the limit has to count the pieces together: neither piece
    // alone passes it.
    reader.Feed(text.substr(0, 10));
    reader.Feed(text.substr(10));
    reader.Finish();
    EXPECT_EQ(reader.Entries().size(), limit == text.size() ? 1u : 0u);
  }
}

TEST(Xspf, ReadingTakesTimeInLineWithTheText) {
  // As large a text as a playlist file may be, a field full of '&' that start no reference
  // (and one far-off ';'): each '&' looks only a few characters ahead, so this reads in
  // moments, where looking to the end of the text for every '&' would take hours.
  const std::string head = "<playlist><trackList><track><location>/m/a.mp3</location><title>";
  const std::string tail = "&amp;;</title></track></trackList></playlist>";
  std::string text = head;
  // Fills the title so that head, filling and tail make exactly 64 MiB.
  text.append((64u << 20) - head.size() - tail.size(), '&');
  text += tail;
  bool isXspf = false;
  const std::vector<XspfTrack> tracks = ReadXspfTracks(text, &isXspf);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].location, "/m/a.mp3");
  const std::string& title = tracks[0].title;
  // Each filling '&' is kept as it is; the tail adds two characters, the '&' from "&amp;" and the
  // lone ';'.
  EXPECT_EQ(title.size(), text.size() - head.size() - tail.size() + 2);
  EXPECT_EQ(title.substr(title.size() - 3), "&&;");
}

}  // namespace
