// SPDX-License-Identifier: GPL-3.0-or-later
// The file that keeps both playlists between runs: what is written comes back, and a
// file of another kind or a broken one gives nothing wrong.
#include "rules/playlist/kept_playlists.h"

#include <gtest/gtest.h>

namespace {

// This is also the base for relative path lines in the kept text: the third left entry below lies
// in the same folder and still has to come back as a full path.
const std::string kState = "/home/u/.local/state/zarbel/playlists";

std::string Describe(const std::vector<PlaylistEntry>& entries) {
  std::string out;
  for (const auto& e : entries) out += (e.rightDeck ? "R:" : "L:") + e.path + "|";
  return out;
}

TEST(KeptPlaylists, WhatIsWrittenComesBack) {
  KeptPlaylists kept;
  kept.left = {{"/m/a.mp3", 0}, {"/m/#b (R).mp3", 0}, {"/home/u/.local/state/zarbel/c", 0}};
  kept.right = {{"http://radio.example/live", 0}};
  kept.selectedLeft = {0, 2};
  kept.selectedRight = {0};
  kept.playlistFile = "/lists/party.m3u";
  kept.fileIdentity = FileIdentity{2049, 1234567, 99, 1700000000123456789LL};
  kept.modified = true;
  const std::string text = FormatKeptPlaylists(kept, kState);
  // The first eight characters are the #EXTM3U line with its line end. Joined to the text from the
  // first #EXTINF on, they skip the extra lines in between, and what remains has to be just what
  // the M3U writer makes.
  EXPECT_TRUE(IsOwnM3uText(text.substr(0, 8) + text.substr(text.find("#EXTINF")), kState));

  const std::optional<KeptPlaylists> read = ParseKeptPlaylists(text, kState);
  ASSERT_TRUE(read);
  EXPECT_EQ(Describe(read->entries),
            "L:/m/a.mp3|R:http://radio.example/live|L:/m/#b (R).mp3|L:/home/u/.local/state/"
            "zarbel/c|");
  // Selections are row numbers within one playlist, not places in the merged entries: left row 2
  // is the fourth entry read, because the right track comes second.
  EXPECT_EQ(read->selectedLeft, (std::vector<int>{0, 2}));
  EXPECT_EQ(read->selectedRight, (std::vector<int>{0}));
  EXPECT_EQ(read->playlistFile, kept.playlistFile);
  EXPECT_TRUE(read->fileIdentity && *read->fileIdentity == *kept.fileIdentity);
  EXPECT_TRUE(read->modified);

  // Nothing at all, and nothing named: no mark, no identity.
  const std::optional<KeptPlaylists> empty =
      ParseKeptPlaylists(FormatKeptPlaylists(KeptPlaylists{}, kState), kState);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->entries.empty() && empty->playlistFile.empty() && !empty->modified);
}

TEST(KeptPlaylists, WhatCannotBeKeptIsLeftOut) {
  KeptPlaylists kept;
  kept.left = {{"/m/a\nb.mp3", 0}, {"/m/ok.mp3", 0}};
  kept.selectedLeft = {1};  // its number would shift: dropped
  kept.playlistFile = "/lists/x\ny.m3u";
  kept.modified = true;
  const std::optional<KeptPlaylists> read =
      ParseKeptPlaylists(FormatKeptPlaylists(kept, kState), kState);
  ASSERT_TRUE(read);
  EXPECT_EQ(Describe(read->entries), "L:/m/ok.mp3|");
  EXPECT_TRUE(read->selectedLeft.empty());
  EXPECT_TRUE(read->playlistFile.empty());
  EXPECT_FALSE(read->modified);

  // A playlist file by a relative name would be another file from another folder: neither
  // written nor, from an older state file, taken.
  kept.playlistFile = "pl/list.m3u";
  EXPECT_EQ(FormatKeptPlaylists(kept, kState).find("pl/list.m3u"), std::string::npos);
  const std::optional<KeptPlaylists> relative = ParseKeptPlaylists(
      "#EXTM3U\n#ZARBEL-KEPT:1\n#ZARBEL-FILE:pl/list.m3u\n#ZARBEL-MODIFIED:1\n", kState);
  ASSERT_TRUE(relative);
  EXPECT_TRUE(relative->playlistFile.empty());
  EXPECT_FALSE(relative->modified);
}

TEST(KeptPlaylists, OtherAndBrokenTextGivesNothingWrong) {
  for (const char* text : {"", "#EXTM3U\n", "#EXTM3U\n#EXTINF:0,/m/a.mp3 (L)\n/m/a.mp3\n",
                           "[playlist]\nFile1=/m/a.mp3\n",
                           "\x7F"
                           "ELF"}) {
    EXPECT_FALSE(ParseKeptPlaylists(text, kState)) << text;
  }
  const std::optional<KeptPlaylists> read = ParseKeptPlaylists(
      "#EXTM3U\n#ZARBEL-KEPT:1\n#ZARBEL-FILE-ID:1,2,x,4\n#ZARBEL-SELECTED:L,0,7,"
      "99999999999999999999\n"
      "#ZARBEL-SELECTED:R,-1\n#ZARBEL-MODIFIED:1\n#EXTINF:0,/m/a.mp3 (L)\n/m/a.mp3\n",
      kState);
  ASSERT_TRUE(read);
  EXPECT_EQ(Describe(read->entries), "L:/m/a.mp3|");
  EXPECT_TRUE(read->selectedLeft.empty());  // a line with a bad number is skipped whole
  EXPECT_TRUE(read->selectedRight.empty());
  EXPECT_FALSE(read->fileIdentity);
  EXPECT_FALSE(read->modified);  // no file named

  // A number of 19 digits past the largest one is as bad as any other.
  const std::optional<KeptPlaylists> huge = ParseKeptPlaylists(
      "#EXTM3U\n#ZARBEL-KEPT:1\n#ZARBEL-FILE:/l/a.m3u\n#ZARBEL-FILE-ID:1,2,3,9700000000012345678\n"
      "#ZARBEL-SELECTED:L,9223372036854775808\n#EXTINF:0,/m/a.mp3 (L)\n/m/a.mp3\n",
      kState);
  ASSERT_TRUE(huge);
  EXPECT_FALSE(huge->fileIdentity);
  EXPECT_TRUE(huge->selectedLeft.empty());
}

}  // namespace
