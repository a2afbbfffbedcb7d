// SPDX-License-Identifier: GPL-3.0-or-later
// The move buttons on the real window: rows, entries, listIndex and selection stay in
// step, and every move marks the playlists modified.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"

using testsupport::GuiTest;

namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

// Each test fills the real frame's lists, selects rows, sends a button's event to the frame and
// compares entries, selected rows and the modified mark with what the move should leave. Fill
// clears the mark, so it has to come before the press that is checked.
class Moving : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    StartFrame();
    // The name is set directly, without loading anything, so that the title has a playlist name to
    // show beside the mark.
    FrameTestAccess::PlaylistFile(*frame_) = "/lists/party.m3u";
  }
  void Fill(int deck, const Names& names) {
    for (const auto& n : names) frame_->Playlist(deck)->AddFile("/m/" + n);
    // Adding entries is only preparation: with the flag cleared here, a true Modified() later
    // comes from the button.
    FrameTestAccess::Modified(*frame_) = false;
  }
  void Select(int deck, const Rows& rows) {
    wxListCtrl* view = frame_->ListView(deck);
    for (int i = 0; i < view->GetItemCount(); ++i) {
      const bool on = std::find(rows.begin(), rows.end(), i) != rows.end();
      // Every row is set on or off, so an earlier selection is replaced, not extended. The mask
      // leaves the other state bits alone.
      view->SetItemState(i, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
  }
  void Press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    frame_->ProcessWindowEvent(event);
  }
  Names Entries(int deck) { return testsupport::EntryNames(frame_, deck); }
  Rows Selected(int deck) {
    Rows rows;
    wxListCtrl* view = frame_->ListView(deck);
    // The search begins after the given row, so -1 starts at row 0. Rows come out ascending, and
    // expected rows must be written that way.
    for (long r = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r != -1;
         r = view->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
      rows.push_back(static_cast<int>(r));
    }
    return rows;
  }
};

TEST_F(Moving, UpAndDownByOneRow) {
  // Each selected row passes one unselected neighbour, and a block already at the edge stays.
  // Moving {2, 3} up puts b below c and d; moving {0, 2} down swaps a with b and c with d.
  const struct {
    int button;
    Rows selected;
    Names after;
    Rows selectedAfter;
  } cases[] = {
      {ids::LeftMoveUp, {0, 1}, {"a", "b", "c", "d", "e"}, {0, 1}},
      {ids::LeftMoveUp, {2, 3}, {"a", "c", "d", "b", "e"}, {1, 2}},
      {ids::LeftMoveDown, {4}, {"a", "b", "c", "d", "e"}, {4}},
      {ids::LeftMoveDown, {0, 2}, {"b", "a", "d", "c", "e"}, {1, 3}},
  };
  for (const auto& c : cases) {
    // Item -1 stands for all rows, so the removal below empties the list the previous case left.
    frame_->ListView(kLeft)->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    frame_->RemoveSelected(ids::LeftList);
    Fill(kLeft, {"a", "b", "c", "d", "e"});
    Select(kLeft, c.selected);
    Press(c.button);
    EXPECT_EQ(Entries(kLeft), c.after) << c.button << " " << ::testing::PrintToString(c.selected);
    EXPECT_EQ(Selected(kLeft), c.selectedAfter) << c.button;
    EXPECT_TRUE(frame_->Modified());  // even when nothing moved
    EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");
  }
}

TEST_F(Moving, TheRightDeckHasItsOwnButtons) {
  Fill(kRight, {"a", "b", "c"});
  Select(kRight, {1});
  Press(ids::RightMoveUp);
  EXPECT_EQ(Entries(kRight), (Names{"b", "a", "c"}));
  // b is at row 0 after the move up. The first press gives a, b, c and the second a, c, b, with
  // the selection following b to row 2.
  Press(ids::RightMoveDown);
  Press(ids::RightMoveDown);
  EXPECT_EQ(Entries(kRight), (Names{"a", "c", "b"}));
  EXPECT_EQ(Selected(kRight), Rows{2});
}

TEST_F(Moving, NothingSelectedOrASingleEntryChangesNothing) {
  Fill(kLeft, {"a"});
  Fill(kRight, {"b", "c"});
  Select(kLeft, {0});
  // The only entry has nowhere to go and the mark stays clear, unlike an edge row in a list of
  // five, where a press sets it.
  Press(ids::LeftMoveDown);
  for (int id : {ids::RightMoveUp, ids::RightMoveDown, ids::MoveToLeft}) Press(id);
  EXPECT_FALSE(frame_->Modified());
  EXPECT_EQ(Entries(kRight), (Names{"b", "c"}));
}

TEST_F(Moving, ToTheOtherPlaylist) {
  Fill(kLeft, {"a", "b", "c", "d"});
  Fill(kRight, {"x", "y", "z"});
  // After the target's first selected row, in order.
  Select(kLeft, {0, 2, 3});
  // Only row 0 decides the place: a, c and d go in after x, and the selected z has no say.
  Select(kRight, {0, 2});
  Press(ids::MoveToRight);
  EXPECT_EQ(Entries(kLeft), Names{"b"});
  EXPECT_EQ(Entries(kRight), (Names{"x", "a", "c", "d", "y", "z"}));
  EXPECT_TRUE(frame_->Modified());
  EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");

  // With the target's last row selected they are appended.
  Select(kRight, {1, 5});
  Select(kLeft, {0});
  // Rows 1 and 5 are now a and z. They follow b, the only row on the left, in their list order.
  Press(ids::MoveToLeft);
  EXPECT_EQ(Entries(kLeft), (Names{"b", "a", "z"}));
  EXPECT_EQ(Entries(kRight), (Names{"x", "c", "d", "y"}));
}

// Needs an audio layer that plays; skipped where the sources cannot.
TEST_F(Moving, APlayingEntryStaysBehind) {
  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 5;
  const std::string tone = dir.File("playing.wav");
  ASSERT_TRUE(testsupport::MakeTone(tone, spec));
  // Fill adds to what is there, so these three steps put the tone at row 1, between a and c.
  Fill(kLeft, {"a"});
  frame_->Playlist(kLeft)->AddFile(tone);
  Fill(kLeft, {"c"});
  MySoundSource* playing = frame_->Playlist(kLeft)->GetSource(1);
  frame_->SettleEntries();  // opened, as the decks open a track they play
  if (playing->Play(255) != 0 || !playing->IsPlaying())
    GTEST_SKIP() << "the audio layer does not play";
  // Play was called on the source itself, so the deck has to be told which track is its current
  // one.
  frame_->Decks().At(kLeft).SetCurrent(playing);

  Select(kLeft, {0, 1, 2});
  Press(ids::MoveToRight);
  EXPECT_EQ(Entries(kLeft), Names{"playing.wav"});
  EXPECT_EQ(Entries(kRight), (Names{"a", "c"}));
  // The playing entry keeps its selection, now at row 0 because a above it has left.
  EXPECT_EQ(Selected(kLeft), Rows{0});
  EXPECT_TRUE(playing->IsPlaying());
  playing->Stop();
}

}  // namespace
