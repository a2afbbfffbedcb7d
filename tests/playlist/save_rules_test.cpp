// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/save_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SaveRules, NamesSavedUnder) {
  // A name without an extension gets .m3u, .pls in either case is replaced, and other extensions
  // stay as chosen. A leading dot starts the name, so ".hidden" counts as having no extension.
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/lists/noext", "/lists/noext.m3u"},
      {"/lists/party.m3u", "/lists/party.m3u"},
      {"/lists/party.M3U8", "/lists/party.M3U8"},
      {"/lists/my.list", "/lists/my.list"},
      {"/lists/.hidden", "/lists/.hidden.m3u"},
      {"/my.lists/noext", "/my.lists/noext.m3u"},  // a dot in a folder is no extension
      {"/lists/radio.pls", "/lists/radio.m3u"},
      {"/lists/radio.PLS", "/lists/radio.m3u"},
      {"/lists/radio.plsx", "/lists/radio.plsx"},
  };
  for (const auto& c : cases) EXPECT_EQ(M3uSaveName(c.chosen), c.saved) << c.chosen;
}

TEST(SaveRules, NameOfferedBesideAnotherProgramsFileIsNeverAnExistingFile) {
  const struct {
    const char* read;
    std::set<std::string> existing;
    const char* offered;
  } cases[] = {
      {"/lists/radio.pls", {}, "/lists/radio.m3u"},
      {"/my.lists/radio", {}, "/my.lists/radio.m3u"},
      {"/lists/party.m3u", {"/lists/party.m3u"}, "/lists/party-zarbel.m3u"},
      {"/lists/party.M3U", {}, "/lists/party.m3u"},
      // the other player's own export beside the file read
      {"/lists/aud.pls", {"/lists/aud.pls", "/lists/aud.m3u"}, "/lists/aud-zarbel.m3u"},
      {"/lists/aud.pls",
       {"/lists/aud.m3u", "/lists/aud-zarbel.m3u", "/lists/aud-zarbel-2.m3u"},
       "/lists/aud-zarbel-3.m3u"},
      {"/lists/party.m3u", {"/lists/party-zarbel.m3u"}, "/lists/party-zarbel-2.m3u"},
  };
  // The plain .m3u name comes first, then -zarbel, then -zarbel-2 and upward until one is free.
  // The file read is passed over even when `taken` does not report it: in the last case party.m3u
  // is absent from the set, yet the answer moves on to party-zarbel-2.m3u.
  for (const auto& c : cases) {
    const auto taken = [&](const std::string& name) { return c.existing.count(name) > 0; };
    EXPECT_EQ(M3uNameBeside(c.read, taken), c.offered) << c.read;
  }
  // a folder where every name is taken still gives an answer
  EXPECT_FALSE(M3uNameBeside("/x/a.pls", [](const std::string&) { return true; }).empty());
}

TEST(SaveRules, PathsWithLineBreaksAreSplitOffInOrder) {
  std::vector<M3uTrack> tracks = {
      {"/m/a", 1}, {"/m/b\nc", 2}, {"/m/d", 3}, {"/m/e\r", 4}, {"/m/f", 5}};
  // The tracks that cannot be written are taken out of `tracks` itself and returned, both lists in
  // their original order.
  const std::vector<M3uTrack> out = SplitUnwritable(tracks);
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].path + tracks[1].path + tracks[2].path, "/m/a/m/d/m/f");
  // The length moves with its path: /m/f came in with 5.
  EXPECT_EQ(tracks[2].lengthMs, 5);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].path, "/m/b\nc");
  EXPECT_EQ(out[1].path, "/m/e\r");
}

}  // namespace
