// SPDX-License-Identifier: GPL-3.0-or-later
// Which names play, and what a folder or a drop of several paths adds.
#include "rules/playlist/playable_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/test_media.h"

namespace {

using testsupport::TempDir;

TEST(PlayableFiles, NamesOfEveryKindPlayedInAnyCase) {
  const struct {
    const char* name;
    bool plays;
    bool playsWithCd;
  } cases[] = {
      {"a.mp3", true, true},
      {"B.FLAC", true, true},
      {"c.Opus", true, true},
      {"d.m4a", true, true},
      {"e.ogg", true, true},
      {"f.mid", true, true},
      {"g.xm", true, true},
      {"h.wma", true, true},
      {"Track02.cda", false, true},
      {"notes.txt", false, false},
      {"list.m3u", false, false},
      {"mp3", false, false},
      {"dir.mp3/readme", false, false},
      {".mp3", true, true},
      {"x.mp3.part", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPlayableName(c.name, false), c.plays) << c.name;
    EXPECT_EQ(IsPlayableName(c.name, true), c.playsWithCd) << c.name;
  }
  // The first filter of the Add dialog names each of them.
  for (bool cd : {false, true}) {
    const std::string filter = EveryPlayableKindFilter(cd);
    const std::string patterns = filter.substr(filter.find('|') + 1);
    EXPECT_EQ(patterns.find('|'), std::string::npos);
    for (const char* kind : {"*.mp3", "*.wav", "*.wma", "*.flac", "*.ogg", "*.opus", "*.m4a",
                             "*.mid", "*.mod", "*.it"})
      EXPECT_NE(patterns.find(kind), std::string::npos) << kind;
    EXPECT_EQ(patterns.find("*.cda") != std::string::npos, cd);
  }
}

// A folder gives its playable files and those of its subfolders, in name order; other
// files, links to folders and unreadable folders add nothing.
TEST(PlayableFiles, AFolderGivesItsPlayableFilesInNameOrder) {
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string root = dir.File("music");
  for (const char* sub : {"", "/Album", "/Album 2", "/Album/CD2", "/locked"})
    fs::create_directories(root + sub);
  for (const char* file :
       {"/10 z.mp3", "/02 b.flac", "/01 a.ogg", "/cover.jpg", "/Album/2.mp3", "/Album/1.MP3",
        "/Album/CD2/1.wav", "/Album 2/1.opus", "/locked/hidden.mp3", "/list.m3u"})
    std::ofstream(root + file) << "x";
  fs::create_directory_symlink(root, root + "/Album/loop");  // would go round for ever
  fs::create_symlink(root + "/01 a.ogg", root + "/linked.mp3");
  chmod((root + "/locked").c_str(), 0);
  const bool rootReads = access((root + "/locked/hidden.mp3").c_str(), R_OK) == 0;

  std::vector<std::string> expected;
  for (const char* file : {"/01 a.ogg", "/02 b.flac", "/10 z.mp3", "/Album/1.MP3", "/Album/2.mp3",
                           "/Album/CD2/1.wav", "/Album 2/1.opus", "/linked.mp3"})
    expected.push_back(root + file);
  if (rootReads) expected.push_back(root + "/locked/hidden.mp3");  // root reads it all
  EXPECT_EQ(PlayableFilesIn(root, false), expected);
  chmod((root + "/locked").c_str(), 0755);

  EXPECT_TRUE(PlayableFilesIn(dir.File("missing"), false).empty());
  EXPECT_TRUE(PlayableFilesIn(root + "/01 a.ogg", false).empty());

  // Dropped together: a track as it is, a folder as its files, playlists apart, in order.
  const DroppedItems dropped = SortDropped(
      {root + "/cover.jpg", root + "/Album/CD2", root + "/list.m3u", dir.File("gone.mp3")}, false);
  EXPECT_EQ(dropped.tracks,
            (std::vector<std::string>{root + "/cover.jpg", root + "/Album/CD2/1.wav",
                                      dir.File("gone.mp3")}));
  EXPECT_EQ(dropped.playlists, std::vector<std::string>{root + "/list.m3u"});
}

}  // namespace
