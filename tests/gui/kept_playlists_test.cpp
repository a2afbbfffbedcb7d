// SPDX-License-Identifier: GPL-3.0-or-later
// Playlists built by hand are kept without a question: written shortly after each change
// (so a crash loses at most that moment) and at the close, and back at the next start
// unless a playlist file is named on the command line.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/frame/playlist_keeper.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/kept_playlists.h"
#include "rules/playlist/m3u.h"
#include "support/gui_harness.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::RunEventLoopFor;

namespace {

using Paths = std::vector<std::string>;

class KeptPlaylistsTest : public testsupport::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    keepPlaylists_ = true;
  }
  Paths PathsOf(int deck) {
    Paths paths;
    MyPlayList* list = frame_->Playlist(deck);
    for (int i = 0; i < list->Count(); ++i) paths.push_back(list->GetSource(i)->GetPath());
    return paths;
  }
  // The kept entries once the file holds `count` of them; waits for the write, which the
  // window makes by itself, up to a generous bound.
  std::string KeptOnceItHolds(size_t count) {
    for (int waited = 0; waited < 10000; waited += 50) {
      const auto kept = ParseKeptPlaylists(testsupport::ReadText(KeptPlaylistsFile()), "/");
      if (kept && kept->entries.size() == count) return testsupport::ReadText(KeptPlaylistsFile());
      RunEventLoopFor(50);
    }
    return {};
  }
  // Closes as the close box does; true when the window went.
  bool CloseBox() {
    const bool closed = frame_->Close();
    RunEventLoopFor(30);
    if (closed) frame_ = nullptr;
    return closed;
  }
  std::string Title() { return frame_->GetTitle().utf8_string(); }
};

TEST_F(KeptPlaylistsTest, HandBuiltPlaylistsComeBackWithoutAQuestion) {
  testsupport::TempDir tones;
  const auto tone = [&tones](const char* name) {
    testsupport::ToneSpec spec;
    spec.seconds = 1;
    EXPECT_TRUE(testsupport::MakeTone(tones.File(name), spec));
    return tones.File(name);
  };
  const std::string a = tone("a.wav"), b = tone("b.wav"), c = tone("c.wav"), r = tone("r.wav");
  StartFrame();
  frame_->AddChosenFiles(kLeft, {a, b, c});
  frame_->AddChosenFiles(kRight, {r});
  frame_->ListView(kLeft)->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  // On the disk shortly, with no close: a crash or a kill now loses nothing.
  EXPECT_FALSE(KeptOnceItHolds(4).empty());
  EXPECT_EQ(Title(), "Zarbel - Zarbel");

  EXPECT_TRUE(CloseBox());  // no question: the close box would have been answered Cancel
  StartFrame();
  EXPECT_EQ(PathsOf(kLeft), (Paths{a, b, c}));
  EXPECT_EQ(PathsOf(kRight), Paths{r});
  EXPECT_EQ(SelectedRows(frame_->ListView(kLeft)), std::vector<int>{2});
  EXPECT_EQ(Title(), "Zarbel - Zarbel");
  EXPECT_FALSE(frame_->Modified());

  // Tracks named on the command line join the kept ones; a named playlist replaces them.
  CloseFrame();
  StartFrame({"/m/more.mp3"});
  EXPECT_EQ(PathsOf(kLeft), (Paths{a, b, c, "/m/more.mp3"}));
  CloseFrame();
  testsupport::TempDir dir;
  const std::string list = dir.File("list.m3u");
  ASSERT_TRUE(testsupport::WriteText(list, "#EXTM3U\n#EXTINF:0,/m/x.mp3 (L)\n/m/x.mp3\n"));
  StartFrame({list});
  EXPECT_EQ(PathsOf(kLeft), Paths{"/m/x.mp3"});
  EXPECT_TRUE(PathsOf(kRight).empty());
}

// A named playlist file with unsaved edits: the question stays. Kept, the edits come back
// with their file and mark; thrown away at the question, they do not, and the file comes
// back as it was saved.
TEST_F(KeptPlaylistsTest, ANamedFileKeepsItsQuestionAndItsMark) {
  testsupport::TempDir dir;
  const std::string list = dir.File("list.m3u");
  ASSERT_TRUE(testsupport::WriteText(list, "#EXTM3U\n#EXTINF:0,/m/x.mp3 (L)\n/m/x.mp3\n"));
  StartFrame({list});
  frame_->AddChosenFiles(kLeft, {"/m/y.mp3"});
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [list.m3u *]");
  CloseFrame();  // as the program ends without the close box (a crash, a logout)
  StartFrame();
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/x.mp3", "/m/y.mp3"}));
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [list.m3u *]");

  wxString question;
  ExpectDialog(AnswerMessageBox(wxID_NO, &question));  // Discard
  EXPECT_TRUE(CloseBox());
  EXPECT_NE(question.Find("list.m3u"), wxNOT_FOUND);
  StartFrame();
  EXPECT_EQ(PathsOf(kLeft), Paths{"/m/x.mp3"});
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [list.m3u]");
  EXPECT_FALSE(frame_->Modified());
}

// Kept playlists that cannot be written are said once, and again only after a write that
// went through; the playlists stay as they are in the window.
TEST_F(KeptPlaylistsTest, AKeptCopyThatCannotBeWrittenIsSaidOnce) {
  // A folder where the file goes: no write can replace it.
  const std::string file = KeptPlaylistsFile();
  StartFrame();
  std::filesystem::create_directories(file);
  wxString told;
  ExpectDialog(AnswerMessageBox(wxID_OK, &told));
  frame_->AddChosenFiles(kLeft, {"/m/a.mp3"});
  RunEventLoopFor(PlaylistKeeper::kDelayMs + 500);
  EXPECT_NE(told.Find("could not be kept"), wxNOT_FOUND) << told;
  EXPECT_NE(told.Find(wxString::FromUTF8(file)), wxNOT_FOUND) << told;
  frame_->AddChosenFiles(kLeft, {"/m/b.mp3"});  // not said again
  RunEventLoopFor(PlaylistKeeper::kDelayMs + 500);

  std::filesystem::remove(file);
  frame_->AddChosenFiles(kLeft, {"/m/c.mp3"});
  EXPECT_FALSE(KeptOnceItHolds(3).empty());
  std::filesystem::remove(file);
  std::filesystem::create_directories(file);
  told.clear();
  ExpectDialog(AnswerMessageBox(wxID_OK, &told));  // failing again after a success
  frame_->AddChosenFiles(kLeft, {"/m/d.mp3"});
  RunEventLoopFor(PlaylistKeeper::kDelayMs + 500);
  EXPECT_NE(told.Find("could not be kept"), wxNOT_FOUND) << told;
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"}));
  std::filesystem::remove(file);
}

// An entry whose path holds a line break cannot be kept between runs: it is named once,
// when it comes, and the others are kept.
TEST_F(KeptPlaylistsTest, AnEntryThatCannotBeKeptIsNamed) {
  StartFrame();
  wxString told;
  ExpectDialog(AnswerMessageBox(wxID_OK, &told));
  frame_->AddChosenFiles(kLeft, {"/m/a.mp3", "/m/line\nbreak.mp3"});
  EXPECT_FALSE(KeptOnceItHolds(1).empty());
  RunEventLoopFor(50);
  EXPECT_NE(told.Find("next start"), wxNOT_FOUND) << told;
  EXPECT_NE(told.Find("break.mp3"), wxNOT_FOUND) << told;
  frame_->AddChosenFiles(kLeft, {"/m/b.mp3"});  // nothing new to name
  EXPECT_FALSE(KeptOnceItHolds(2).empty());
  RunEventLoopFor(50);
}

// The restored selection is a selection as the user left it, current row included: a
// plain click afterwards selects the clicked row alone, so Delete removes that row only.
TEST_F(KeptPlaylistsTest, AClickAfterARestartSelectsTheClickedRowAlone) {
  const Paths paths = {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3", "/m/d.mp3"};
  StartFrame();
  frame_->AddChosenFiles(kLeft, paths);
  frame_->ListView(kLeft)->SetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  EXPECT_FALSE(KeptOnceItHolds(4).empty());
  CloseFrame();
  StartFrame();
  wxListCtrl* view = frame_->ListView(kLeft);
  ASSERT_EQ(SelectedRows(view), std::vector<int>{2});
  EXPECT_EQ(view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 2);

  wxRect row;
  ASSERT_TRUE(view->GetItemRect(1, row));
  wxUIActionSimulator mouse;
  mouse.MouseMove(view->ClientToScreen(row.GetPosition() + wxPoint(30, row.height / 2)));
  RunEventLoopFor(50);
  mouse.MouseClick();
  RunEventLoopFor(150);
  EXPECT_EQ(SelectedRows(view), std::vector<int>{1});
  mouse.Char(WXK_DELETE);
  RunEventLoopFor(150);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/c.mp3", "/m/d.mp3"}));
}

// A playlist named relative to the working folder is kept by its full path: started
// again from another folder, the playlists still belong to the same file.
TEST_F(KeptPlaylistsTest, APlaylistNamedFromTheWorkingFolderIsKeptByItsFullPath) {
  testsupport::TempDir a, b;
  ASSERT_TRUE(std::filesystem::create_directory(a.File("pl")));
  ASSERT_TRUE(std::filesystem::create_directory(b.File("pl")));
  const std::string list = a.File("pl/list.m3u");
  ASSERT_TRUE(testsupport::WriteText(list, WriteM3u({{"/m/x.mp3", 0}}, {}, list)));
  struct WorkingFolder {
    std::filesystem::path before = std::filesystem::current_path();
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } workingFolder;
  std::filesystem::current_path(a.path());
  StartFrame({"pl/list.m3u"});
  frame_->AddChosenFiles(kLeft, {"/m/y.mp3"});
  CloseFrame();
  std::filesystem::current_path(b.path());
  StartFrame();
  const auto kept = ParseKeptPlaylists(testsupport::ReadText(KeptPlaylistsFile()), "/");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->playlistFile, std::filesystem::path(list).lexically_normal().string());
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/x.mp3", "/m/y.mp3"}));
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [list.m3u *]");
  // The save goes to the file the playlists came from, not to one under this folder.
  frame_->ProcessCommand(ids::SavePlaylist);
  EXPECT_FALSE(std::filesystem::exists(b.File("pl/list.m3u")));
  EXPECT_NE(testsupport::ReadText(list).find("/m/y.mp3"), std::string::npos);
}

// Loading a playlist over hand-built ones would lose them: that is asked, as for a file.
TEST_F(KeptPlaylistsTest, LoadingOverHandBuiltPlaylistsAsksFirst) {
  testsupport::TempDir dir;
  const std::string list = dir.File("list.m3u");
  ASSERT_TRUE(testsupport::WriteText(list, "#EXTM3U\n#EXTINF:0,/m/x.mp3 (L)\n/m/x.mp3\n"));
  StartFrame();
  frame_->AddChosenFiles(kLeft, {"/m/a.mp3", "/m/b.mp3"});
  wxString question;
  ExpectDialog(AnswerMessageBox(wxID_CANCEL, &question));
  frame_->ProcessCommand(ids::LoadPlaylist);
  EXPECT_NE(question.Find("Save the playlists"), wxNOT_FOUND);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/b.mp3"}));

  ExpectDialog(AnswerMessageBox(wxID_NO));  // Discard
  ExpectDialog(testsupport::AnswerFileDialog({list}));
  frame_->ProcessCommand(ids::LoadPlaylist);
  EXPECT_EQ(PathsOf(kLeft), Paths{"/m/x.mp3"});
}

}  // namespace
