// SPDX-License-Identifier: GPL-3.0-or-later
// Playlist files through the real window: saving, loading, appending, the recent
// submenus, a restart with the saved file, and saves that fail.
#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/path_helpers.h"
#include "support/file_faults.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"

using testsupport::AnswerFileDialog;
using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::GuiTest;

namespace {

using Paths = std::vector<std::string>;

// Reads the file as raw bytes, so that line ends and names that are not UTF-8 compare exactly. A
// file that cannot be opened gives an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Drives the frame by menu events, as a user would, and reads back paths, title and recent lists.
// A command that opens dialogs does not return until they are closed, so each answer is registered
// with ExpectDialog before the command is sent, in the order the dialogs appear.
class PlaylistFiles : public GuiTest {
 protected:
  testsupport::TempDir dir_;

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(event);
  }
  // The id lets a test use plain Save as well, which asks for a name while there is no current
  // file.
  void SaveAs(const std::string& path, int id = ids::SavePlaylistAs) {
    ExpectDialog(AnswerFileDialog({path}));
    Command(id);
  }
  // Over unsaved changes a load asks a question before its file dialog, so the caller registers
  // that answer before calling this.
  void LoadWithDialog(const std::string& path, int id = ids::LoadPlaylist) {
    ExpectDialog(AnswerFileDialog({path}));
    Command(id);
  }
  void Add(int deck, const Paths& paths) {
    for (const auto& p : paths) frame_->Playlist(deck)->AddFile(p);
    // Entries are added straight to the playlist here, so the mark and the title are brought up to
    // date by hand.
    FrameTestAccess::Modified(*frame_) = true;
    frame_->UpdateTitle();
  }
  Paths PathsOf(int deck) {
    Paths paths;
    MyPlayList* list = frame_->Playlist(deck);
    for (int i = 0; i < list->Count(); ++i) paths.push_back(list->GetSource(i)->GetPath());
    return paths;
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Writes an extended M3U with all left entries before the right ones and returns its full path.
  // The deck is told by the end of the title: "/m/3.mp3" on the right becomes "#EXTINF:0,/m/3.mp3
  // (R)" and then the path on its own line. The paths need not exist.
  std::string List(const std::string& name, const Paths& left, const Paths& right = {}) {
    std::string text = "#EXTM3U\n";
    for (const auto& p : left) text += "#EXTINF:0," + p + " (L)\n" + p + "\n";
    for (const auto& p : right) text += "#EXTINF:0," + p + " (R)\n" + p + "\n";
    Write(dir_.File(name), text);
    return dir_.File(name);
  }
  // The label text comes without mnemonics and accelerators, so it can be compared with the paths
  // in Recent(). The id must belong to an existing submenu, as the lookup's result is used
  // unchecked.
  Paths Labels(int submenuId) {
    Paths labels;
    wxMenu* menu = frame_->GetMenuBar()->FindItem(submenuId)->GetSubMenu();
    for (wxMenuItem* item : menu->GetMenuItems())
      labels.push_back(item->GetItemLabelText().utf8_string());
    return labels;
  }
  std::string Title() { return frame_->GetTitle().utf8_string(); }
};

// A user builds two playlists, saves them, closes, and gets them back from the command
// line and from the recent submenu.
TEST_F(PlaylistFiles, SavedPlaylistsComeBackAfterARestart) {
  testsupport::ToneSpec tone;
  tone.seconds = 0.5;
  std::filesystem::create_directories(dir_.File("music/rock"));
  std::filesystem::create_directories(dir_.File("lists"));
  // The files lie beside, below and outside the playlist's folder, to cover each kind of relative
  // path. The byte \xe9 alone is not valid UTF-8, so this name comes back only if saving and
  // loading keep its bytes.
  const Paths left = {dir_.File("music/a.wav"), dir_.File("lists/b.wav"),
                      dir_.File("music/rock/c\xe9.wav")};
  const Paths right = {dir_.File("lists/d.wav")};
  for (const auto& p : left) ASSERT_TRUE(testsupport::MakeTone(p, tone));
  ASSERT_TRUE(testsupport::MakeTone(right[0], tone));
  const std::string list = dir_.File("lists/party.m3u");

  StartFrame();
  Add(kLeft, left);
  Add(kRight, right);
  SaveAs(list, ids::SavePlaylist);  // no current file yet: Save asks for a name
  EXPECT_EQ(frame_->PlaylistFile(), list);
  EXPECT_FALSE(frame_->Modified());
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [party.m3u]");
  EXPECT_EQ(frame_->Recent(), Paths{list});
  EXPECT_EQ(Labels(ids::RecentLoadMenu), Paths{list});
  EXPECT_EQ(Labels(ids::RecentAppendMenu), Paths{list});
  EXPECT_TRUE(frame_->GetMenuBar()->IsEnabled(ids::RecentLoadMenu));

  // Lengths depend on the audio layer; the rest of the file is fixed.
  std::string text = Contents(list);
  // "#EXTINF:" is 8 characters long, so the text from at + 8 up to the comma is the length:
  // "#EXTINF:1," becomes "#EXTINF:N,". Searching on from at + 1 finds the next entry and not this
  // one again.
  for (size_t at = text.find("#EXTINF:"); at != std::string::npos;
       at = text.find("#EXTINF:", at + 1)) {
    text.replace(at + 8, text.find(',', at) - at - 8, "N");
  }
  // The decks take turns in the file, left first, and once the right one has run out the rest of
  // the left follows. Titles carry the full path, while path lines are relative to lists/, so
  // music/a.wav is written as ../music/a.wav and lists/d.wav as d.wav.
  EXPECT_EQ(text,
            "#EXTM3U\n"
            "#EXTINF:N," +
                left[0] +
                " (L)\n../music/a.wav\n"
                "#EXTINF:N," +
                right[0] +
                " (R)\nd.wav\n"
                "#EXTINF:N," +
                left[1] +
                " (L)\nb.wav\n"
                "#EXTINF:N," +
                left[2] + " (L)\n../music/rock/c\xe9.wav\n");

  // Save again: the name is kept, no dialog.
  FrameTestAccess::Modified(*frame_) = true;
  Command(ids::SavePlaylist);
  EXPECT_FALSE(frame_->Modified());
  CloseFrame();

  StartFrame({list});
  EXPECT_EQ(PathsOf(kLeft), left);
  EXPECT_EQ(PathsOf(kRight), right);
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [party.m3u]");
  CloseFrame();

  StartFrame();
  // No file is named at this start, so the recent list must have outlived the earlier windows. The
  // assertion stops the test if it did not, since the next command needs an entry 0.
  ASSERT_EQ(frame_->Recent(), Paths{list});
  Command(ids::RecentLoadFirst);
  EXPECT_EQ(PathsOf(kLeft), left);
  EXPECT_EQ(PathsOf(kRight), right);
  EXPECT_EQ(frame_->PlaylistFile(), list);
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [party.m3u]");
}

// A playlist named relative to the working folder: its entries are relative to its own
// folder, and the recent list keeps a name that works from anywhere.
TEST_F(PlaylistFiles, ARelativeNameOnTheCommandLineIsTakenFromTheWorkingFolder) {
  std::filesystem::create_directories(dir_.File("lists"));
  Write(dir_.File("lists/party.m3u"), "#EXTM3U\n#EXTINF:0,x (L)\n../music/a.mp3\n");
  const auto before = std::filesystem::current_path();
  // The working folder is changed only around the start. It is back before the checks, which
  // therefore expect full paths.
  std::filesystem::current_path(dir_.path());
  StartFrame({"./lists/party.m3u"});
  std::filesystem::current_path(before);
  EXPECT_EQ(PathsOf(kLeft), Paths{dir_.File("music/a.mp3")});
  EXPECT_EQ(frame_->Recent(), Paths{dir_.File("lists/party.m3u")});
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [party.m3u]");
}

TEST_F(PlaylistFiles, LoadReplacesAppendAddsAndTheMarkFollows) {
  const std::string a = List("a.m3u", {"/m/1.mp3", "/m/2.mp3"}, {"/m/3.mp3"});
  const std::string b = List("b.m3u", {"/m/4.mp3"});
  StartFrame();

  // Appending to empty playlists names them like a load and leaves the mark alone.
  FrameTestAccess::Modified(*frame_) = true;
  LoadWithDialog(b, ids::AppendPlaylist);
  EXPECT_EQ(frame_->PlaylistFile(), b);
  EXPECT_TRUE(frame_->Modified());
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [b.m3u *]");

  // Loading over unsaved changes asks first; Discard goes on.
  ExpectDialog(AnswerMessageBox(wxID_NO));
  // Two answers are waiting now: the question's, then the file dialog's.
  LoadWithDialog(a);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/1.mp3", "/m/2.mp3"}));
  EXPECT_EQ(PathsOf(kRight), Paths{"/m/3.mp3"});
  EXPECT_EQ(frame_->PlaylistFile(), a);
  EXPECT_FALSE(frame_->Modified());
  EXPECT_EQ(frame_->ListView(kLeft)->GetItemCount(), 2);

  LoadWithDialog(b, ids::AppendPlaylist);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/1.mp3", "/m/2.mp3", "/m/4.mp3"}));
  EXPECT_EQ(frame_->PlaylistFile(), a);
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [a.m3u *]");
  // Appending counts as use: b was already listed from the first append and moves back ahead of a.
  EXPECT_EQ(frame_->Recent(), (Paths{b, a}));

  // The append submenu's item for entry 1 appends a; the load one for entry 0 loads it.
  Command(ids::RecentAppendFirst + 1);
  // Three entries were on the left and a.m3u brings two more; its third goes to the right deck.
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 5);
  ExpectDialog(AnswerMessageBox(wxID_NO));
  Command(ids::RecentLoadFirst);
  // The append has moved a to the front, so entry 0 is a, with two left entries; b would have
  // given one.
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 2);
  EXPECT_FALSE(frame_->Modified());

  // Cancelled dialogs change nothing.
  FrameTestAccess::Modified(*frame_) = true;
  for (int id : {ids::LoadPlaylist, ids::AppendPlaylist, ids::SavePlaylistAs}) {
    // Only a load would throw away the unsaved changes, so only it asks before showing its file
    // dialog. The empty answer after it cancels that dialog.
    if (id == ids::LoadPlaylist) ExpectDialog(AnswerMessageBox(wxID_NO));
    ExpectDialog(AnswerFileDialog({}));
    Command(id);
  }
  EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 2);
  EXPECT_EQ(frame_->PlaylistFile(), a);
  EXPECT_TRUE(frame_->Modified());
}

TEST_F(PlaylistFiles, InPlayerModeRightEntriesGoLeftInFileOrder) {
  const std::string list = dir_.File("p.m3u");
  // The right entry stands between two left ones, so the check can tell file order from right
  // entries merely added at the end.
  Write(list, "#EXTM3U\n#EXTINF:0,x (L)\n/m/l0\n#EXTINF:0,x (R)\n/m/r0\n#EXTINF:0,x (L)\n/m/l1\n");
  StartFrame();
  frame_->SetMixerMode(false);
  LoadWithDialog(list);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/l0", "/m/r0", "/m/l1"}));
  // A load normally clears the mark. Here it is set, as the lists no longer match the file, which
  // has r0 on the right.
  EXPECT_TRUE(frame_->Modified());
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [p.m3u *]");
}

TEST_F(PlaylistFiles, PlainListsLoadAndADeletedRecentPlaylistChangesNothing) {
  const std::string plain = dir_.File("plain.m3u");
  // With neither a header nor deck marks, both entries are expected on the left.
  Write(plain, "/m/a.mp3\n/m/b.mp3\n");
  const std::string gone = List("gone.m3u", {"/m/a.mp3"});
  StartFrame();
  LoadWithDialog(gone);
  ASSERT_EQ(frame_->Recent(), Paths{gone});
  // Removed only after it was loaded, so that its name is already in the recent list.
  std::filesystem::remove(gone);

  LoadWithDialog(plain);
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(frame_->PlaylistFile(), plain);
  EXPECT_EQ(frame_->Recent(), (Paths{plain, gone}));

  // A recent playlist that was deleted: the user is told, and nothing changes.
  wxString message;
  ExpectDialog(AnswerMessageBox(wxID_OK, &message));
  Command(ids::RecentLoadFirst + 1);
  EXPECT_NE(message.Find("No such file"), wxNOT_FOUND) << message.utf8_string();
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/b.mp3"}));
  EXPECT_EQ(frame_->PlaylistFile(), plain);
  // The failed load neither moves its entry to the front nor drops it.
  EXPECT_EQ(frame_->Recent(), (Paths{plain, gone}));
}

TEST_F(PlaylistFiles, RecentSubmenusKeepTenAndFoldLetterCase) {
  StartFrame();
  Paths lists;
  // Eleven lists are one more than the submenus keep, so lists[0], loaded first, drops out and
  // lists[1] becomes the last. They hold no entries, yet loading them still records them.
  for (int i = 0; i < 11; ++i) lists.push_back(List("l" + std::to_string(i) + ".m3u", {}));
  for (const auto& l : lists) LoadWithDialog(l);
  ASSERT_EQ(frame_->Recent().size(), 10u);
  EXPECT_EQ(frame_->Recent().front(), lists[10]);
  EXPECT_EQ(frame_->Recent().back(), lists[1]);
  for (int menu : {ids::RecentLoadMenu, ids::RecentAppendMenu}) {
    EXPECT_EQ(Labels(menu), frame_->Recent()) << menu;
  }

  // The same name in other letters moves that entry up and takes the new spelling.
  const std::string upper = List("L5.M3U", {});
  LoadWithDialog(upper);
  // Still ten: the new spelling takes the place of lists[5] and does not push out the oldest
  // entry.
  EXPECT_EQ(frame_->Recent().size(), 10u);
  EXPECT_EQ(frame_->Recent()[0], upper);
  EXPECT_EQ(frame_->Recent()[1], lists[10]);
  EXPECT_EQ(std::count(frame_->Recent().begin(), frame_->Recent().end(), lists[5]), 0);
  EXPECT_EQ(Labels(ids::RecentAppendMenu), frame_->Recent());
}

// Each test calls SavedThenChanged, makes the next save fail and passes the error message to
// ExpectNothingLost. That one checks that the old file, the mark, the title and the recent list
// are as they were before the attempt.
class FailedSave : public PlaylistFiles {
 protected:
  // A saved file, then more entries: the playlists now differ from it.
  void SavedThenChanged() {
    list_ = dir_.File("party.m3u");
    StartFrame();
    Add(kLeft, {"/m/first.mp3"});
    SaveAs(list_);
    saved_ = Contents(list_);
    // The successful save put the file in the recent list. Once that is cleared, an entry found
    // later could only come from the failed save.
    FrameTestAccess::Recent(*frame_).clear();
    Paths more;
    // Each file name has 84 characters, so a hundred path lines alone need over 8400 bytes, well
    // past the 4096 that the disk test allows. Letters repeat after 26 entries, so some paths
    // occur more than once.
    for (int i = 0; i < 100; ++i) more.push_back("/m/" + std::string(80, 'a' + i % 26) + ".mp3");
    Add(kRight, more);
  }
  void ExpectNothingLost(const wxString& message, const char* reason) {
    EXPECT_EQ(Contents(list_), saved_);
    EXPECT_TRUE(frame_->Modified());
    EXPECT_EQ(Title(), "Zarbel - Zarbel - [party.m3u *]");
    EXPECT_TRUE(frame_->Recent().empty());
    EXPECT_NE(message.Find(reason), wxNOT_FOUND) << message.utf8_string();
    // Only party.m3u may be in the folder; a partly written file left beside it would make the
    // count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  }
  std::string list_;
  std::string saved_;
};

TEST_F(FailedSave, InAFolderWithoutWritePermission) {
  SavedThenChanged();
  wxString message;
  ExpectDialog(AnswerMessageBox(wxID_OK, &message));
  {
    // The block keeps the restriction to the save alone, so that the checks afterwards work on an
    // ordinary folder.
    testsupport::NoWriteAccess readOnly(dir_.path());
    Command(ids::SavePlaylist);
  }
  ExpectNothingLost(message, "Permission denied");
}

TEST_F(FailedSave, WhenTheDiskWriteFails) {
  SavedThenChanged();
  wxString message;
  ExpectDialog(AnswerMessageBox(wxID_OK, &message));
  {
    // The first save, with its single short entry, was made without a limit. This one cannot fit,
    // so writing breaks off partway, and the old contents must still be there afterwards.
    testsupport::FileSizeLimit limit(4096);
    Command(ids::SavePlaylist);
  }
  ExpectNothingLost(message, "too large");
}

}  // namespace
