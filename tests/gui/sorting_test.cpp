// SPDX-License-Identifier: GPL-3.0-or-later
// The A-Z buttons on the real window: the rows sorted by their text, the other way on a
// second click, the playing and selected rows still marked, the modified mark set.
#include "audio/sound_source.h"
#include "deck_fixture.h"

namespace {

using Names = std::vector<std::string>;

class Sorting : public DeckFixture {
 protected:
  Names Entries(int deck) { return testsupport::EntryNames(frame_, deck); }
  int Image(int deck, int row) {
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    frame_->ListView(deck)->GetItem(item);
    return item.GetImage();
  }
};

TEST_F(Sorting, ByRowTextThenTheOtherWayKeepingTheMarks) {
  StartFrame();
  const Names names = {"c.wav", "A.wav", "b.wav", "d.wav"};
  for (const auto& n : names) frame_->Playlist(kLeft)->AddFile(Tone(n, 1));
  frame_->Playlist(kRight)->AddFile(Tone("z.wav", 1));
  frame_->Playlist(kRight)->AddFile(Tone("y.wav", 1));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, frame_->Playlist(kLeft)->GetSource(2)));  // b.wav
  Select(kLeft, {0, 3});                                                            // c, d
  FrameTestAccess::PlaylistFile(*frame_) = "/lists/party.m3u";
  FrameTestAccess::Modified(*frame_) = false;

  const struct {
    Names order;
    int playingRow;
    std::vector<int> selectedRows;
  } clicks[] = {{{"A.wav", "b.wav", "c.wav", "d.wav"}, 1, {2, 3}},
                {{"d.wav", "c.wav", "b.wav", "A.wav"}, 2, {0, 1}},
                {{"A.wav", "b.wav", "c.wav", "d.wav"}, 1, {2, 3}}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.playingRow);
    Click(ids::LeftSort);
    EXPECT_EQ(Entries(kLeft), c.order);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(Image(kLeft, row) == 1, row == c.playingRow) << row;  // the playing picture
      const bool selected =
          std::find(c.selectedRows.begin(), c.selectedRows.end(), row) != c.selectedRows.end();
      EXPECT_EQ(Selected(kLeft, row), selected) << row;
    }
    EXPECT_EQ(frame_->Decks().At(kLeft).Current()->listIndex, c.playingRow);
    EXPECT_TRUE(frame_->Modified());
    EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");
  }
  EXPECT_EQ(Entries(kRight), (Names{"z.wav", "y.wav"}));  // the other list is left alone
  Click(ids::RightSort);
  EXPECT_EQ(Entries(kRight), (Names{"y.wav", "z.wav"}));
}

}  // namespace
