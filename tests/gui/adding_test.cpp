// SPDX-License-Identifier: GPL-3.0-or-later
// Adding tracks by the file dialog and by dropping files onto a playlist view, and
// taking them out again: where rows land, the modified mark, and that row i always
// shows entry i.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/loudness/row_tips.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/playable_files.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"

using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::GuiTest;
using testsupport::RunUntil;
using testsupport::ShellQuote;

namespace {

class Adding : public GuiTest {
 protected:
  // Empty files are enough: an entry stays even when its file does not open.
  std::string Touch(const std::string& name) {
    const std::string path = dir_.File(name);
    std::ofstream(path).put('\0');
    return path;
  }
  std::vector<std::string> Rows(int deck) {
    std::vector<std::string> rows;
    wxListCtrl* view = frame_->ListView(deck);
    for (int i = 0; i < view->GetItemCount(); ++i)
      rows.push_back(view->GetItemText(i).utf8_string());
    return rows;
  }
  // The model and the view agree, and every entry knows its position.
  void ExpectInStep(int deck) {
    MyPlayList* list = frame_->Playlist(deck);
    ASSERT_EQ(list->Count(), frame_->ListView(deck)->GetItemCount());
    for (int i = 0; i < list->Count(); ++i) {
      EXPECT_EQ(list->GetSource(i)->listIndex, i);
      EXPECT_EQ(frame_->ListView(deck)->GetItemText(i), frame_->RowText(list->GetSource(i)));
    }
  }
  // Selects only this row.
  void Select(int deck, int row) {
    wxListCtrl* view = frame_->ListView(deck);
    for (int i = 0; i < view->GetItemCount(); ++i) view->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  void AlsoSelect(int deck, int row) {
    frame_->ListView(deck)->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // The toolkit's dialog cannot be answered with several files without showing it;
  // this is what it does with the files chosen in it.
  void AddByDialog(int deck, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(Touch(name));
    frame_->AddChosenFiles(deck, paths);
  }
  // Drops the files at height y of the view, in the view's client coordinates.
  // `y` in the view's coordinates, as its item rectangles are; the toolkit gives a drop
  // in those of the rows' window below the column headers.
  void Drop(int deck, int y, const std::vector<std::string>& names) {
    wxArrayString files;
    for (const std::string& name : names) files.Add(PathToWx(Touch(name)));
    EXPECT_TRUE(frame_->Playlist(deck)->OnDropFiles(3, InRowArea(deck, y), files));
  }
  int InRowArea(int deck, int y) {
    return y - RowTips::RowArea(frame_->ListView(deck))->GetPosition().y;
  }
  wxRect RowRect(int deck, int row) {
    wxRect rect;
    frame_->ListView(deck)->GetItemRect(row, rect);
    return rect;
  }

  testsupport::TempDir dir_;
};

TEST_F(Adding, DialogPutsFilesAfterTheSelectedRow) {
  StartFrame();
  // No selection: appended in the dialog's order.
  AddByDialog(kLeft, {"p.mp3", "s.mp3", "q.mp3"});
  EXPECT_EQ(Rows(kLeft), (std::vector<std::string>{"p.mp3", "s.mp3", "q.mp3"}));
  EXPECT_TRUE(frame_->Modified());

  // A middle row selected: the files go directly after it, in the dialog's order.
  Select(kLeft, 1);
  AddByDialog(kLeft, {"A.mp3", "B.mp3", "C.mp3"});
  EXPECT_EQ(Rows(kLeft),
            (std::vector<std::string>{"p.mp3", "s.mp3", "A.mp3", "B.mp3", "C.mp3", "q.mp3"}));
  ExpectInStep(kLeft);

  // The last row selected: appended in order.
  Select(kLeft, 5);
  AddByDialog(kLeft, {"x.mp3", "y.mp3"});
  EXPECT_EQ(Rows(kLeft), (std::vector<std::string>{"p.mp3", "s.mp3", "A.mp3", "B.mp3", "C.mp3",
                                                   "q.mp3", "x.mp3", "y.mp3"}));
  ExpectInStep(kLeft);

  ExpectInStep(kLeft);

  // The right deck's button fills the right playlist only.
  AddByDialog(kRight, {"r.mp3"});
  EXPECT_EQ(Rows(kRight), std::vector<std::string>{"r.mp3"});
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 8);
  // More files than one slice of the work after a middle row: still in order.
  std::vector<std::string> album;
  for (int i = 0; i < 700; ++i) album.push_back(wxString::Format("t%03d.mp3", i).ToStdString());
  Select(kLeft, 0);
  AddByDialog(kLeft, album);
  const std::vector<std::string> rows = Rows(kLeft);
  ASSERT_EQ(rows.size(), 708u);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 701), album);
  EXPECT_EQ(rows[701], "s.mp3");
}

// Folders chosen to be added stand for their playable files, each folder's in name
// order (subfolders among them), as on the command line; a folder with nothing to play
// adds nothing.
TEST_F(Adding, ChosenFoldersAddTheirPlayableFilesInNameOrder) {
  StartFrame();
  for (const char* folder : {"lib/B/CD2", "lib/A", "lib/empty"})
    std::filesystem::create_directories(dir_.File(folder));
  for (const char* name : {"lib/B/2 two.mp3", "lib/B/1 one.mp3", "lib/B/CD2/1.wav", "lib/A/x.ogg",
                           "lib/A/cover.jpg", "single.mp3"})
    Touch(name);
  frame_->AddChosenFiles(kLeft, {dir_.File("lib/empty")});
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 0);
  EXPECT_FALSE(frame_->Modified());
  frame_->AddChosenFiles(kLeft, {dir_.File("lib/B"), dir_.File("lib/A"), dir_.File("single.mp3")});
  std::vector<std::string> paths;
  for (int i = 0; i < frame_->Playlist(kLeft)->Count(); ++i)
    paths.push_back(frame_->Playlist(kLeft)->GetSource(i)->GetPath());
  EXPECT_EQ(paths,
            (std::vector<std::string>{dir_.File("lib/B/1 one.mp3"), dir_.File("lib/B/2 two.mp3"),
                                      dir_.File("lib/B/CD2/1.wav"), dir_.File("lib/A/x.ogg"),
                                      dir_.File("single.mp3")}));
  ExpectInStep(kLeft);
}

TEST_F(Adding, CancelledDialogChangesNothing) {
  StartFrame();
  ExpectDialog([](wxDialog*) { return wxID_CANCEL; });
  frame_->AddFilesDialog(ids::LeftAdd);
  EXPECT_FALSE(frame_->Modified());
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 0);
  EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel");
}

TEST_F(Adding, DialogFiltersOfferCdTracksOnlyWhenAllowed) {
  StartFrame();
  for (bool cd : {false, true}) {
    FrameTestAccess::AllowCd(*frame_) = cd;
    wxString wildcard, caption;
    int filter = -1;
    ExpectDialog([&](wxDialog* dialog) {
      auto* files = static_cast<wxFileDialog*>(dialog);
      wildcard = files->GetWildcard();
      caption = files->GetMessage();
      filter = files->GetFilterIndex();
      return wxID_CANCEL;
    });
    frame_->AddFilesDialog(ids::RightAdd);
    EXPECT_EQ(caption, "Add to playlist (right)");
    // The dialog opens on the first filter, which lists every kind played.
    EXPECT_EQ(filter, 0);
    const wxString first =
        wildcard.BeforeFirst('|') + "|" + wildcard.AfterFirst('|').BeforeFirst('|');
    EXPECT_EQ(first, wxString::FromUTF8(EveryPlayableKindFilter(cd)));
    for (const char* kind : {"*.mp3", "*.flac", "*.ogg", "*.opus", "*.m4a"})
      EXPECT_TRUE(first.Contains(kind)) << kind;
    const wxString rest = wildcard.AfterFirst('|').AfterFirst('|');
    EXPECT_EQ(rest.StartsWith("CD audio files (*.cda)|*.cda|"), cd);
    EXPECT_TRUE(rest.EndsWith("WMA files (*.wma)|*.wma|All files|*.*"));
  }
}

TEST_F(Adding, DropsLandByTheRowMiddles) {
  StartFrame();
  // Onto an empty view: in the delivered order.
  Drop(kRight, 5, {"a.mp3", "b.mp3", "c.mp3"});
  EXPECT_EQ(Rows(kRight), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_TRUE(frame_->Modified());

  // Onto the lower half of row 0: before row 1, several files in the delivered order.
  const wxRect row0 = RowRect(kRight, 0);
  Drop(kRight, row0.y + row0.height * 3 / 4, {"x.mp3", "y.mp3"});
  EXPECT_EQ(Rows(kRight), (std::vector<std::string>{"a.mp3", "x.mp3", "y.mp3", "b.mp3", "c.mp3"}));

  // Onto the upper half of row 0: before it.
  Drop(kRight, row0.y + 1, {"top.mp3"});
  EXPECT_EQ(Rows(kRight).front(), "top.mp3");

  // Below the last row's middle: appended.
  const wxRect last = RowRect(kRight, 5);
  Drop(kRight, last.y + last.height - 1, {"end.mp3"});
  EXPECT_EQ(Rows(kRight).back(), "end.mp3");
  ExpectInStep(kRight);
}

// A dropped folder adds its playable files, in name order, where it lands; a dropped
// playlist file is appended as a playlist, each entry on its deck. On the command line a
// folder adds its files too.
TEST_F(Adding, FoldersAddTheirFilesAndDroppedPlaylistsTheirEntries) {
  StartFrame();
  Drop(kLeft, 0, {"first.mp3", "last.mp3"});
  const std::string album = dir_.File("album");
  std::filesystem::create_directories(album + "/CD2");
  std::vector<std::string> expected = {"first.mp3", "a.mp3"};
  Touch("album/CD2/a.mp3");
  Touch("album/cover.jpg");
  for (int i = 0; i < 300; ++i) {
    expected.push_back(wxString::Format("t%03d.flac", i).ToStdString());
    Touch("album/" + expected.back());
  }
  expected.push_back("last.mp3");
  expected.push_back("left.mp3");
  const std::string playlist = dir_.File("list.m3u");
  std::ofstream(playlist) << "#EXTM3U\n#EXTINF:0," << dir_.File("right.mp3")
                          << " (R)\nright.mp3\nleft.mp3\n";
  FrameTestAccess::Modified(*frame_) = false;

  wxArrayString files;
  files.Add(PathToWx(album));
  files.Add(PathToWx(playlist));
  const wxRect row0 = RowRect(kLeft, 0);
  EXPECT_TRUE(frame_->Playlist(kLeft)->OnDropFiles(
      3, InRowArea(kLeft, row0.y + row0.height * 3 / 4), files));
  EXPECT_EQ(Rows(kLeft), expected);
  EXPECT_EQ(Rows(kRight), std::vector<std::string>{"right.mp3"});
  EXPECT_TRUE(frame_->Modified());
  ExpectInStep(kLeft);
  ExpectInStep(kRight);

  CloseFrame();
  StartFrame({album + "/CD2", dir_.File("first.mp3")});
  EXPECT_EQ(Rows(kLeft), (std::vector<std::string>{"a.mp3", "first.mp3"}));
}

TEST_F(Adding, AnyNameBecomesAnEntryWithItsBytesKept) {
  StartFrame();
  const std::string latin1 = "caf\xe9 ol\xe9.mp3";  // not valid UTF-8
  Drop(kLeft, 0, {"notes.txt", latin1, "Track03.cda"});
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 3);
  EXPECT_EQ(frame_->Playlist(kLeft)->GetSource(1)->GetPath(), dir_.File(latin1));
  const wxString shown = frame_->ListView(kLeft)->GetItemText(1);
  EXPECT_TRUE(shown.StartsWith("caf"));
  EXPECT_NE(shown.Find(wxUniChar(0xFFFD)), wxNOT_FOUND);  // shown with a replacement mark
  ExpectInStep(kLeft);
}

TEST_F(Adding, RemovingSelectedRowsKeepsModelAndViewInStep) {
  StartFrame();
  Drop(kLeft, 0, {"0.mp3", "1.mp3", "2.mp3", "3.mp3", "4.mp3"});
  FrameTestAccess::Modified(*frame_) = false;

  // Nothing selected: nothing changes, not even the modified mark.
  frame_->RemoveSelected(ids::LeftRemove);
  EXPECT_FALSE(frame_->Modified());
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 5);

  Select(kLeft, 1);
  AlsoSelect(kLeft, 3);
  frame_->RemoveSelected(ids::LeftRemove);
  EXPECT_TRUE(frame_->Modified());
  EXPECT_EQ(Rows(kLeft), (std::vector<std::string>{"0.mp3", "2.mp3", "4.mp3"}));
  ExpectInStep(kLeft);
}

TEST_F(Adding, RemovingTheCurrentTrackMovesItToTheNextRow) {
  StartFrame();
  Drop(kLeft, 0, {"0.mp3", "1.mp3", "2.mp3"});
  MyPlayList* list = frame_->Playlist(kLeft);
  frame_->Decks().At(kLeft).SetCurrent(list->GetSource(1));
  Select(kLeft, 1);
  frame_->RemoveSelected(ids::LeftList);
  EXPECT_EQ(frame_->Decks().At(kLeft).Current(), list->GetSource(1));
  EXPECT_EQ(frame_->Decks().At(kLeft).Current()->GetPath(), dir_.File("2.mp3"));

  // The last row: no current track any more.
  Select(kLeft, 1);
  frame_->RemoveSelected(ids::LeftList);
  EXPECT_EQ(frame_->Decks().At(kLeft).Current(), nullptr);
  ExpectInStep(kLeft);
}

TEST_F(Adding, AThousandDroppedFilesAllArriveInStep) {
  StartFrame();
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("t" + std::to_string(i) + ".mp3");
  wxStopWatch watch;
  Drop(kRight, 0, names);
  std::printf("1000 files dropped in %ld ms\n", watch.Time());
  EXPECT_EQ(frame_->Playlist(kRight)->Count(), 1000);
  EXPECT_EQ(Rows(kRight)[999], "t999.mp3");
  ExpectInStep(kRight);
  EXPECT_FALSE(wxIsBusy());  // the busy cursor is gone with the work
}

// A real drag from another program: the files arrive through the desktop's drag and
// drop protocol and land where the drop point says.
TEST_F(Adding, FilesDraggedFromAnotherProgramAreAdded) {
  StartFrame();
  Drop(kLeft, 0, {"first.mp3"});
  const std::string a = Touch("dragged a.mp3"), b = Touch("dragged b.wav");
  wxListCtrl* view = frame_->ListView(kLeft);
  const wxPoint target = view->GetScreenPosition() + wxPoint(40, view->GetSize().y - 20);

  const std::string source = std::string(DRAG_SOURCE_PROGRAM) + " 1300 900 " + ShellQuote(a) + " " +
                             ShellQuote(b) + " >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(source.c_str()), 0);
  // Press on the source, move over the playlist in small steps, release.
  const std::string drag =
      "for i in $(seq 1 50); do xdotool search --name '^drag source$' >/dev/null && break; "
      "sleep 0.1; done; sleep 0.3; xdotool mousemove 1380 960 mousedown 1; sleep 0.2; "
      "for s in 1 2 3 4 5 6 7 8; do xdotool mousemove $((1380 + (" +
      std::to_string(target.x) + " - 1380) * s / 8)) $((960 + (" + std::to_string(target.y) +
      " - 960) * s / 8)); sleep 0.1; done; sleep 0.3; xdotool mouseup 1";
  std::thread dragger([drag] { std::system(drag.c_str()); });
  const bool arrived = RunUntil([&] { return frame_->Playlist(kLeft)->Count() == 3; }, 15000);
  dragger.join();
  ASSERT_TRUE(arrived) << "the dragged files did not arrive";
  // Below the only row's middle: both go after it, in the order dragged.
  EXPECT_EQ(Rows(kLeft), (std::vector<std::string>{"first.mp3", "dragged a.mp3", "dragged b.wav"}));
  EXPECT_EQ(frame_->Playlist(kLeft)->GetSource(1)->GetPath(), a);
  EXPECT_TRUE(frame_->Modified());
}

}  // namespace
