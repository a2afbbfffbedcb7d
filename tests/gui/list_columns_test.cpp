// SPDX-License-Identifier: GPL-3.0-or-later
// The playlists' columns and find field on the real window: a Length column filled as
// entries are probed, the list's totals in its box label, widths the user chose coming
// back after a restart, and Find selecting and showing the next matching row.
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "deck_fixture.h"
#include "gui/playlist/list_columns.h"
#include "gui/playlist/selection.h"

using testsupport::RunEventLoopFor;
using testsupport::RunUntil;

namespace {

class ListColumns : public DeckFixture {
 protected:
  wxString LengthCell(int deck, int row) {
    return List(deck)->GetItemText(row, list_columns::kLength);
  }
  wxString BoxLabel(int deck) {
    auto* box = dynamic_cast<wxStaticBoxSizer*>(frame_->GetDeck(deck).groups.playlist);
    return box ? box->GetStaticBox()->GetLabel() : wxString("no box");
  }
  wxTextCtrl* Field() { return dynamic_cast<wxTextCtrl*>(frame_->FindWindow(ids::FindField)); }
  // Typing in the find field; each change finds from the top.
  void Type(const wxString& text) { Field()->SetValue(text); }
  std::vector<int> SelectedRows(int deck) {
    std::vector<int> rows;
    for (int row = 0; row < List(deck)->GetItemCount(); ++row)
      if (Selected(deck, row)) rows.push_back(row);
    return rows;
  }
  bool Visible(int deck, int row) {
    wxListCtrl* view = List(deck);
    return row >= view->GetTopItem() && row < view->GetTopItem() + view->GetCountPerPage();
  }
};

TEST_F(ListColumns, LengthsShowAsEntriesAreProbedAndTheBoxCountsThem) {
  StartFrame();
  EXPECT_EQ(BoxLabel(kLeft), "Playlist (left)");  // an empty list says no count
  frame_->Playlist(kLeft)->AddFiles({Tone("a.wav", 2.5), Broken("broken.mp3"), Tone("b.wav", 61)});
  // Before the probes end the cells show "-".
  for (int row = 0; row < 3; ++row) {
    if (Row(kLeft, row)->Pending()) {
      EXPECT_EQ(LengthCell(kLeft, row), "-") << row;
    }
  }
  frame_->SettleEntries();
  RunEventLoopFor(50);
  EXPECT_EQ(LengthCell(kLeft, 0), "0:02");
  EXPECT_EQ(LengthCell(kLeft, 1), "-");  // a file that does not open has no length
  EXPECT_EQ(LengthCell(kLeft, 2), "1:01");
  EXPECT_EQ(BoxLabel(kLeft), "Playlist (left) - 3 tracks, 1:03 (1 of unknown length)");
  EXPECT_EQ(BoxLabel(kRight), "Playlist (right)");

  // Lengths go with their rows when rows move, and the counts follow.
  Select(kLeft, {2});
  Click(ids::LeftMoveUp);
  EXPECT_EQ(LengthCell(kLeft, 1), "1:01");
  EXPECT_EQ(LengthCell(kLeft, 2), "-");
  Click(ids::LeftSort);  // a.wav, b.wav, broken.mp3 are in order: the other way
  EXPECT_EQ(LengthCell(kLeft, 0), "-");
  EXPECT_EQ(LengthCell(kLeft, 1), "1:01");
  EXPECT_EQ(LengthCell(kLeft, 2), "0:02");
  DeselectAll(List(kLeft));
  Select(kLeft, {2});
  Click(ids::MoveToRight);
  RunEventLoopFor(20);
  EXPECT_EQ(LengthCell(kRight, 0), "0:02");
  EXPECT_EQ(BoxLabel(kRight), "Playlist (right) - 1 track, 0:02");
  EXPECT_EQ(BoxLabel(kLeft), "Playlist (left) - 2 tracks, 1:01 (1 of unknown length)");
  Select(kRight, {0});
  Click(ids::RightRemove);
  RunEventLoopFor(20);
  EXPECT_EQ(BoxLabel(kRight), "Playlist (right)");
}

TEST_F(ListColumns, WidthsTheUserChoseComeBackAfterARestart) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("a.wav", 1));
  const int lengthWidth = List(kLeft)->GetColumnWidth(list_columns::kLength);
  EXPECT_GE(lengthWidth, List(kLeft)->GetTextExtent("10:00:00").x);
  // Closed without a drag, nothing is stored: rows keep widening the text column.
  CloseFrame();
  delete wxConfigBase::Set(nullptr);
  {
    wxFileConfig stored("", "", StoreFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_FALSE(stored.HasEntry("/MainFrame/lefttitlewidth"));
  }

  StartFrame();
  List(kLeft)->SetColumnWidth(list_columns::kText, 123);
  List(kLeft)->SetColumnWidth(list_columns::kLength, 77);
  wxListEvent dragged(wxEVT_LIST_COL_END_DRAG, ids::LeftList);
  dragged.SetEventObject(List(kLeft));
  frame_->GetEventHandler()->ProcessEvent(dragged);
  CloseFrame();
  delete wxConfigBase::Set(nullptr);

  StartFrame();
  EXPECT_EQ(List(kLeft)->GetColumnWidth(list_columns::kText), 123);
  EXPECT_EQ(List(kLeft)->GetColumnWidth(list_columns::kLength), 77);
  // A long name no longer widens a column the user sized.
  frame_->Playlist(kLeft)->AddFile(Tone(std::string(120, 'x') + ".wav", 1));
  EXPECT_EQ(List(kLeft)->GetColumnWidth(list_columns::kText), 123);
  EXPECT_NE(List(kRight)->GetColumnWidth(list_columns::kText), 123);  // the other list's own
  CloseFrame();
}

// Until the user sizes them, the lengths stand at the view's right edge (a vertical scroll
// bar's room left free), also after the window grows; a text wider than the room widens
// its column past it.
TEST_F(ListColumns, TheLengthsStandAtTheRightEdgeWhateverTheTitles) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("a.wav", 1));
  RunEventLoopFor(50);
  const auto used = [this] {
    return List(kLeft)->GetColumnWidth(list_columns::kText) +
           List(kLeft)->GetColumnWidth(list_columns::kLength);
  };
  const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, List(kLeft)));
  const auto free = [&] { return List(kLeft)->GetClientSize().x - used(); };
  EXPECT_GE(free(), scrollBar);
  EXPECT_LE(free(), scrollBar + 4);
  const int before = List(kLeft)->GetClientSize().x;
  frame_->SetClientSize(frame_->GetClientSize() + wxSize(200, 0));
  RunEventLoopFor(100);
  ASSERT_GT(List(kLeft)->GetClientSize().x, before);
  EXPECT_GE(free(), scrollBar);
  EXPECT_LE(free(), scrollBar + 4);
  // A title far wider than the view is shortened; the lengths stay in view, for the
  // playing row's bold text and with tags shown too.
  frame_->Playlist(kLeft)->AddFile(Tone(std::string(200, 'x') + ".wav", 1));
  RunEventLoopFor(50);
  EXPECT_GE(free(), scrollBar);
  EXPECT_LE(free(), scrollBar + 4);
  frame_->MarkRow(ids::LeftList, 1, true);
  frame_->SetShowTags(true);
  RunEventLoopFor(50);
  EXPECT_GE(free(), scrollBar);
  EXPECT_LE(free(), scrollBar + 4);
  CloseFrame();
}

TEST_F(ListColumns, StoredWidthsThatAreNoWidthsAreIgnored) {
  for (const char* store : {"lefttitlewidth=-5\nleftlengthwidth=60\n",
                            "lefttitlewidth=wide\nleftlengthwidth=60\n", "lefttitlewidth=200\n"}) {
    SCOPED_TRACE(store);
    std::ofstream(StoreFile()) << "[MainFrame]\n" << store;
    delete wxConfigBase::Set(nullptr);
    StartFrame();
    EXPECT_FALSE(frame_->Playlist(kLeft)->WidthsChosen());
    EXPECT_GT(List(kLeft)->GetColumnWidth(list_columns::kText), 0);
    CloseFrame();
  }
}

TEST_F(ListColumns, FindSelectsAndShowsTheNextMatchingRowAndWraps) {
  StartFrame();
  std::vector<std::string> paths;
  for (int i = 0; i < 200; ++i)
    paths.push_back("/nowhere/" + std::string(i % 50 == 7 ? "Blue Song " : "track ") +
                    std::to_string(i) + ".mp3");
  frame_->Playlist(kLeft)->AddFiles(paths);
  frame_->Playlist(kRight)->AddFiles({"/nowhere/blue elsewhere.mp3"});
  RunEventLoopFor(50);

  Send(ids::Find);  // Ctrl+F: the field takes the focus
  RunEventLoopFor(50);
  EXPECT_EQ(wxWindow::FindFocus(), Field());

  // Rows 7, 57, 107 and 157 hold "blue" in any case; the left list had the focus first.
  Type("BLUE");
  EXPECT_EQ(SelectedRows(kLeft), std::vector<int>{7});
  const struct {
    int key;
    int row;
  } nexts[] = {{WXK_RETURN, 57}, {WXK_F3, 107}, {WXK_F3, 157}, {WXK_F3, 7}};  // wraps
  for (const auto& n : nexts) {
    if (n.key == WXK_RETURN) {
      wxCommandEvent enter(wxEVT_TEXT_ENTER, ids::FindField);
      Field()->GetEventHandler()->ProcessEvent(enter);
    } else {
      wxKeyEvent key(wxEVT_KEY_DOWN);
      key.m_keyCode = n.key;
      Field()->GetEventHandler()->ProcessEvent(key);
    }
    RunEventLoopFor(20);
    EXPECT_EQ(SelectedRows(kLeft), std::vector<int>{n.row});
    EXPECT_TRUE(Visible(kLeft, n.row)) << n.row;
  }
  // The same through the menu command (F3 with a list focused).
  Send(ids::FindNext);
  EXPECT_EQ(SelectedRows(kLeft), std::vector<int>{57});

  // No match selects nothing (P would play a stale match) and the field says so; a
  // match again looks as before.
  const wxColour normal = Field()->GetBackgroundColour();
  Type("bluex");
  EXPECT_TRUE(SelectedRows(kLeft).empty());
  EXPECT_NE(Field()->GetBackgroundColour(), normal);
  EXPECT_FALSE(Field()->GetToolTipText().empty());
  Send(ids::FindNext);
  EXPECT_TRUE(SelectedRows(kLeft).empty());
  Type("blue");
  EXPECT_EQ(SelectedRows(kLeft), std::vector<int>{7});
  EXPECT_EQ(Field()->GetBackgroundColour(), normal);
  EXPECT_TRUE(Field()->GetToolTipText().empty());

  // The list that had the focus last is searched.
  wxFocusEvent focus(wxEVT_SET_FOCUS, ids::RightList);
  focus.SetEventObject(List(kRight));
  List(kRight)->GetEventHandler()->ProcessEvent(focus);
  Type("blue");
  EXPECT_EQ(SelectedRows(kRight), std::vector<int>{0});
  EXPECT_EQ(SelectedRows(kLeft), std::vector<int>{7});
}

// With the file names shown, a row is found by its tags too, and with the tags shown by
// its file name.
TEST_F(ListColumns, FindLooksAtTitleArtistAlbumAndFileName) {
  StartFrame();
  const auto tagged = [this](const char* name, const char* artist, const char* title,
                             const char* album) {
    testsupport::ToneSpec tone;
    tone.seconds = 0.5;
    tone.artist = artist;
    tone.title = title;
    tone.extraArgs = std::string("-metadata album=") + album;
    EXPECT_TRUE(testsupport::MakeTone(dir_.File(name), tone));
    return dir_.File(name);
  };
  frame_->Playlist(kLeft)->AddFiles(
      {tagged("one.ogg", "Sigur", "Glow", "Takk"), tagged("two.ogg", "Others", "Hoppla", "Live")});
  ASSERT_TRUE(RunUntil([&] { return !frame_->Playlist(kLeft)->GetSource(1)->Pending(); }, 5000));
  const struct {
    bool tagsShown;
    const char* typed;
    std::vector<int> found;
  } cases[] = {
      {false, "sigur", {0}},  {false, "GLOW", {0}}, {false, "live", {1}}, {false, "two.o", {1}},
      {true, "one.ogg", {0}}, {true, "takk", {0}},  {true, "hopp", {1}},  {true, "sigurx", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    frame_->SetShowTags(c.tagsShown);
    Type("");
    Type(c.typed);
    EXPECT_EQ(SelectedRows(kLeft), c.found);
  }
}

}  // namespace
