// SPDX-License-Identifier: GPL-3.0-or-later
// What a later launch hands to the running player: tracks to the end of the left
// playlist (played when no deck plays), a playlist named first loaded, nothing named
// changes nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "deck_fixture.h"
#include "rules/playlist/path_helpers.h"

namespace {

class HandedOver : public DeckFixture {
 protected:
  std::vector<std::string> LeftNames() { return testsupport::EntryNames(frame_, kLeft); }
};

TEST_F(HandedOver, TracksJoinTheLeftPlaylistAndPlayOnlyAtRest) {
  StartFrame();
  const std::string a = Tone("a.wav", 20);
  const std::string b = Tone("b.wav", 20);
  frame_->TakeHandedOver({a});
  EXPECT_EQ(LeftNames(), (std::vector<std::string>{"a.wav"}));
  EXPECT_EQ(CurrentRow(kLeft), 0) << "a player at rest plays it";
  EXPECT_TRUE(frame_->Modified());

  frame_->TakeHandedOver({b, dir_.path()});  // a folder stands for its playable files
  EXPECT_EQ(LeftNames(), (std::vector<std::string>{"a.wav", "b.wav", "a.wav", "b.wav"}));
  EXPECT_EQ(CurrentRow(kLeft), 0) << "the mix under way goes on";

  frame_->TakeHandedOver({});
  EXPECT_EQ(LeftNames().size(), 4u);
}

TEST_F(HandedOver, APlaylistNamedFirstIsLoadedAndTracksAfterItAppended) {
  StartFrame();
  const std::string a = Tone("a.wav", 20);
  const std::string b = Tone("b.wav", 20);
  const std::string list = dir_.File("party.m3u");
  std::ofstream(list) << "#EXTM3U\n#EXTINF:20,a (L)\na.wav\n";
  frame_->TakeHandedOver({list, b});
  EXPECT_EQ(frame_->PlaylistFile(), list);
  EXPECT_EQ(LeftNames(), (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");
  EXPECT_EQ(CurrentRow(kLeft), 0);
}

}  // namespace
