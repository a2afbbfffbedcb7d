// SPDX-License-Identifier: GPL-3.0-or-later
// What a user does to playlist rows keeps working after the rows change under it:
// activation (double-click, Enter, Space) and select-to-cue after removals, loads and
// moves; the playing look follows its track into the other playlist.
#include "deck_fixture.h"
#include "support/frame_access.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "gui/playlist/selection.h"

using testsupport::AnswerFileDialog;
using testsupport::ExpectDialog;
using testsupport::RunEventLoopFor;
using testsupport::RunUntil;

namespace {

class RowActions : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) tones_.push_back(Tone(name, 4.0));
  }
  void Fill(int deck, int count) {
    for (int i = 0; i < count; ++i) frame_->Playlist(deck)->AddFile(tones_[i % tones_.size()]);
  }
  // A list event as the view sends it.
  void ListEvent(int deck, wxEventType type, int row, int key = 0) {
    wxListCtrl* view = List(deck);
    wxListEvent event(type, view->GetId());
    event.SetEventObject(view);
    event.m_itemIndex = row;
    event.m_code = key;
    view->GetEventHandler()->ProcessEvent(event);
  }
  bool Plays(int deck, int row) {
    MySoundSource* track = frame_->Decks().At(SideOf(deck)).Current();
    return track && track->listIndex == row && track == Row(deck, row) && track->IsPlaying();
  }
  // The row's picture: -1 none, 0 resting, 1 active.
  int Picture(int deck, int row) {
    wxListItem item;
    item.SetId(row);
    item.SetMask(wxLIST_MASK_IMAGE);
    return List(deck)->GetItem(item) ? item.GetImage() : -2;
  }
  bool LooksActive(int deck, int row) { return Picture(deck, row) == 1; }
  std::vector<std::string> tones_;
};

// Every way of taking selected rows out of a view leaves activation and cueing working.
TEST_F(RowActions, RowsStayAliveAfterSelectedRowsGo) {
  const struct {
    const char* how;
    std::function<void()> take;
  } cases[] = {
      {"Remove button", [this] { Click(ids::LeftRemove); }},
      {"Delete key", [this] { ListEvent(kLeft, wxEVT_LIST_KEY_DOWN, 0, WXK_DELETE); }},
      {"Backspace key", [this] { ListEvent(kLeft, wxEVT_LIST_KEY_DOWN, 0, WXK_BACK); }},
      {"move to the right", [this] { Click(ids::MoveToRight); }},
      {"load a playlist",
       [this] {
         const std::string list = dir_.File("two.m3u");
         ASSERT_TRUE(frame_->WritePlaylistFile(list));
         FrameTestAccess::Modified(*frame_) = false;
         ExpectDialog(AnswerFileDialog({list}));
         Send(ids::LoadPlaylist);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StartFrame();
    Fill(kLeft, 4);
    Select(kLeft, {1, 2});
    c.take();
    ASSERT_GE(frame_->Playlist(kLeft)->Count(), 2);

    // Cueing: selecting one row shows its length (once its file has been probed).
    Select(kLeft, {1});
    ListEvent(kLeft, wxEVT_LIST_ITEM_SELECTED, 1);
    EXPECT_TRUE(RunUntil([&] { return Label(ids::LeftLength) == "00:04"; }, 5000));
    // Activation plays the row.
    ListEvent(kLeft, wxEVT_LIST_ITEM_ACTIVATED, 1);
    EXPECT_TRUE(Plays(kLeft, 1));
    CloseFrame();
  }
}

// The left deck's stopped current track moved into the right playlist stays the left
// deck's current track; Stop and Play on the left deck then touch only rows that hold
// their tracks (a row number of the other view used to reach the left view).
TEST_F(RowActions, CurrentTrackMovedAcrossKeepsRowsApart) {
  StartFrame();
  Fill(kLeft, 2);
  Fill(kRight, 6);
  Click(ids::LeftPlay);
  ASSERT_TRUE(Plays(kLeft, 0));
  Send(ids::LeftStop);  // S
  MySoundSource* moved = frame_->Decks().At(kLeft).Current();
  Select(kLeft, {0});
  Click(ids::MoveToRight);
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 1);
  ASSERT_EQ(frame_->Decks().At(kLeft).Current(), moved);
  ASSERT_EQ(frame_->Playlist(kRight)->GetSource(moved->listIndex), moved);

  Send(ids::LeftStop);  // S again: no toolkit assertion (the harness fails on one)
  Send(ids::LeftPlay);  // the left playlist's own row plays, with its look
  EXPECT_TRUE(Plays(kLeft, 0));
  EXPECT_TRUE(LooksActive(kLeft, 0));
  for (int row = 0; row < List(kRight)->GetItemCount(); ++row)
    EXPECT_FALSE(LooksActive(kRight, row)) << row;
}

// A playing track stays where it is when its row is moved, and keeps its look.
TEST_F(RowActions, PlayingTrackStaysWithItsLook) {
  StartFrame();
  Fill(kLeft, 3);
  Click(ids::LeftPlay);
  Select(kLeft, {0, 2});
  Click(ids::MoveToRight);
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 2);
  EXPECT_TRUE(Plays(kLeft, 0));
  EXPECT_TRUE(LooksActive(kLeft, 0));
  EXPECT_FALSE(LooksActive(kRight, 0));
}

// A large removal shows the busy cursor while it works, and leaves exactly the rows that
// were not selected, in order. (Its speed is measured by bench/playlist_bench.)
TEST_F(RowActions, LargeRemovalShowsTheBusyCursorAndKeepsTheRest) {
  StartFrame();
  const int rows = 400;
  for (int i = 0; i < rows; ++i)
    frame_->Playlist(kLeft)->AddFile(dir_.File(std::to_string(i) + ".mp3"));
  for (int i = 0; i < rows; ++i) {
    if (i % 100 != 7) List(kLeft)->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // Shared, since the view still calls the handler when it deletes its rows at the end.
  auto busy = std::make_shared<bool>(false);
  auto seeBusy = [busy](wxListEvent& event) {
    *busy = *busy || wxIsBusy();
    event.Skip();
  };
  List(kLeft)->Bind(wxEVT_LIST_DELETE_ITEM, seeBusy);
  List(kLeft)->Bind(wxEVT_LIST_DELETE_ALL_ITEMS, seeBusy);
  Click(ids::LeftRemove);
  EXPECT_TRUE(*busy);
  EXPECT_FALSE(wxIsBusy());
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 4);
  ASSERT_EQ(List(kLeft)->GetItemCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(List(kLeft)->GetItemText(i), wxString::Format("%d.mp3", i * 100 + 7));
    EXPECT_EQ(Row(kLeft, i)->listIndex, i);
  }
}

// A real Space key on the focused row plays it, as Enter does.
TEST_F(RowActions, SpaceKeyPlaysTheFocusedRow) {
  StartFrame();
  Fill(kLeft, 3);
  frame_->Raise();
  // With no window manager, the keyboard follows the pointer.
  wxUIActionSimulator().MouseMove(frame_->GetScreenRect().GetPosition() + wxPoint(40, 40));
  List(kLeft)->SetFocus();
  ASSERT_TRUE(RunUntil(
      [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == List(kLeft) || focus->GetParent() == List(kLeft));
      },
      2000));
  List(kLeft)->SetItemState(2, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                            wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
  RunEventLoopFor(50);
  wxUIActionSimulator().Char(WXK_SPACE);
  EXPECT_TRUE(RunUntil([&] { return Plays(kLeft, 2); }, 2000));
}

// The view keeps no rows of its own, only the selection and the focus by row number:
// when entries are put in above them, removed or sorted, both stay with their entries.
TEST_F(RowActions, SelectionAndFocusGoWithTheirEntries) {
  const struct {
    const char* what;
    int focused;  // a row of a b c d a b, with rows 1 and 3 selected
    std::function<void()> change;
    int count;
    bool selectionGoes;
  } cases[] = {
      {"two put in at the selection", 3,
       [this] {
         frame_->Playlist(kLeft)->InsertFiles({tones_[0], tones_[1]}, -1);
       },
       8, false},
      {"the selected rows removed", 4, [this] { Click(ids::LeftRemove); }, 4, true},
      {"sorted", 3, [this] { Click(ids::LeftSort); }, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartFrame();
    Fill(kLeft, 6);
    wxListCtrl* view = List(kLeft);
    Select(kLeft, {1, 3});
    view->SetItemState(c.focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    MySoundSource* focused = Row(kLeft, c.focused);
    std::vector<MySoundSource*> selected = {Row(kLeft, 1), Row(kLeft, 3)};
    c.change();
    ASSERT_EQ(view->GetItemCount(), c.count);
    ASSERT_EQ(frame_->Playlist(kLeft)->Count(), c.count);
    std::vector<MySoundSource*> selectedNow;
    for (int row : SelectedRows(view)) selectedNow.push_back(Row(kLeft, row));
    std::sort(selectedNow.begin(), selectedNow.end());
    std::sort(selected.begin(), selected.end());
    if (c.selectionGoes) EXPECT_TRUE(selectedNow.empty());
    else EXPECT_EQ(selectedNow, selected);
    const long focusRow = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    ASSERT_GE(focusRow, 0);
    EXPECT_EQ(Row(kLeft, static_cast<int>(focusRow)), focused);
    for (int row = 0; row < c.count; ++row)
      EXPECT_EQ(view->GetItemText(row), frame_->RowText(Row(kLeft, row)));
    CloseFrame();
  }
}

// A row shows its text alone until it is first marked; from then on it has a picture. A
// row moved to the other playlist starts there with its text alone again.
TEST_F(RowActions, ARowShowsItsTextAloneUntilItIsFirstMarked) {
  StartFrame();
  Fill(kLeft, 3);
  EXPECT_EQ(Picture(kLeft, 0), -1);
  Click(ids::LeftPlay);
  EXPECT_EQ(Picture(kLeft, 0), 1);
  Click(ids::LeftStop);
  EXPECT_EQ(Picture(kLeft, 0), 0);
  EXPECT_EQ(Picture(kLeft, 1), -1);
  EXPECT_EQ(List(kLeft)->GetItemTextColour(1), wxNullColour);
  Select(kLeft, {0});
  Click(ids::MoveToRight);
  EXPECT_EQ(Picture(kRight, 0), -1);
}

}  // namespace
