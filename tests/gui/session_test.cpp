// SPDX-License-Identifier: GPL-3.0-or-later
// The stored session: first run, stored values read back, every key written at close,
// a restart, and the window title.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/menu.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/m3u.h"
#include "rules/playlist/path_helpers.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using testsupport::GuiTest;
using testsupport::RunEventLoopFor;

namespace {

// Tests in this group prepare the store file, start the window, and look at the menus and the
// window's own state. WriteStore has to run before StartFrame, because the stored values are taken
// up as the window starts; CloseFrame then writes them back to the same file. A test that restarts
// the window also drops the global config object in between.
class Session : public GuiTest {
 protected:
  // Replaces whatever the file held. The temporary stream is closed at the end of the statement,
  // so the text is on disk before the window starts.
  void WriteStore(const std::string& text) { std::ofstream(StoreFile()) << text; }

  // The id must belong to an item that opens a submenu; FindItem gives null for an unknown id, and
  // GetSubMenu gives null for a plain item.
  wxMenu* SubMenu(int id) { return frame_->GetMenuBar()->FindItem(id)->GetSubMenu(); }
  bool Enabled(int id) { return frame_->GetMenuBar()->IsEnabled(id); }
  std::vector<std::string> Labels(int submenuId) {
    std::vector<std::string> labels;
    // Labels come in menu order and without mnemonics or shortcut text, so they can be compared
    // with the stored paths directly.
    for (wxMenuItem* item : SubMenu(submenuId)->GetMenuItems())
      labels.push_back(item->GetItemLabelText().utf8_string());
    return labels;
  }
};

TEST_F(Session, FirstRunOnAnEmptyStoreUsesTheDefaults) {
  // No error if the file is not there: remove then just returns false.
  std::filesystem::remove(StoreFile());
  MyFrame* frame = StartFrame();
  EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
  EXPECT_TRUE(frame->IsChecked(ids::ShowMixer));
  EXPECT_TRUE(frame->IsChecked(ids::ShowMasterVolume));
  EXPECT_FALSE(frame->IsChecked(ids::ShowTags));
  EXPECT_FALSE(frame->ShowTags());
  EXPECT_TRUE(frame->IsChecked(ids::AutoCrossfade));
  EXPECT_FALSE(frame->IsChecked(ids::PlayLoop));
  EXPECT_FALSE(frame->Loop());
  EXPECT_TRUE(frame->Recent().empty());
  // With no recent playlists both submenus are empty, and their parent items are greyed out.
  for (int id : {ids::RecentLoadMenu, ids::RecentAppendMenu}) {
    EXPECT_FALSE(Enabled(id));
    EXPECT_EQ(SubMenu(id)->GetMenuItemCount(), 0u);
  }
  EXPECT_EQ(frame->GetTitle(), "Zarbel - Zarbel");
  EXPECT_FALSE(frame->Modified());
  EXPECT_EQ(frame->Playlist(kLeft)->Count(), 0);
  EXPECT_EQ(frame->Playlist(kRight)->Count(), 0);
}

TEST_F(Session, StoredValuesAreReadByTheirRules) {
  WriteStore(
      "[MainFrame]\n"
      "release=7\n"
      "x=-32000\n"
      "y=120\n"
      "showmixer=2\n"  // any non-zero value: mixer mode
      "showmastervolume=0\n"
      "showid3=2\n"  // only exactly 1 checks the item
      "autocrossfade=2\n"
      "loop=1\n"
      "nrecpl=3\n"  // only recpl0 stored: two empty entries follow
      "recpl0=/lists/party.m3u\n");
  MyFrame* frame = StartFrame();
  // Each coordinate is judged on its own: x=-32000 gives way to the first-run 50, while y keeps
  // its stored 120.
  EXPECT_EQ(frame->GetPosition(), wxPoint(50, 120));
  EXPECT_TRUE(frame->IsChecked(ids::ShowMixer));
  EXPECT_FALSE(frame->IsChecked(ids::ShowMasterVolume));
  EXPECT_FALSE(frame->IsChecked(ids::ShowTags));
  // The first-run default is checked, so an unchecked item shows that the stored 2 was read and
  // did not count as on.
  EXPECT_FALSE(frame->IsChecked(ids::AutoCrossfade));
  EXPECT_TRUE(frame->IsChecked(ids::PlayLoop));
  EXPECT_TRUE(frame->Loop());
  EXPECT_EQ(frame->Recent(), (std::vector<std::string>{"/lists/party.m3u", "", ""}));
  // The toolkit takes no empty label: an empty path shows as a blank item.
  const std::vector<std::string> labels = {"/lists/party.m3u", " ", " "};
  EXPECT_EQ(Labels(ids::RecentLoadMenu), labels);
  EXPECT_EQ(Labels(ids::RecentAppendMenu), labels);
  // Item ids run on from the first one by position, so the third entry has offset 2 even though
  // its path is empty.
  EXPECT_NE(SubMenu(ids::RecentLoadMenu)->FindItem(ids::RecentLoadFirst + 2), nullptr);
  EXPECT_NE(SubMenu(ids::RecentAppendMenu)->FindItem(ids::RecentAppendFirst + 2), nullptr);
  EXPECT_TRUE(Enabled(ids::RecentLoadMenu));
  EXPECT_TRUE(Enabled(ids::RecentAppendMenu));
}

TEST_F(Session, StoredCdDriveMappingPlaysTracksFromADiscImage) {
  testsupport::TempDir disc;
  // The image holds one second of sound. The CUE sheet names it without a folder, so both files
  // sit side by side.
  ASSERT_TRUE(testsupport::WriteBytes(disc.File("disc.bin"), testsupport::CdTone(1.0, 660.0, 0.5)));
  ASSERT_TRUE(testsupport::WriteText(disc.File("disc.cue"),
                                     "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n"
                                     "    INDEX 01 00:00:00\n"));
  // The key is the drive letter and the value is the CUE sheet that stands for the disc. The
  // second key is no drive letter and must not disturb the first.
  WriteStore("[CdDrives]\nE=" + disc.File("disc.cue") + "\nnot-a-letter=/dev/null\n");
  MyFrame* frame = StartFrame();
  // The path leads through the mapping of E to track 01 of the image; its one second reads as 1000
  // ms.
  MySoundSource track("E:\\Track01.cda", 0, frame->MidiAsStream());
  EXPECT_EQ(track.GetLength(), 1000);
  ASSERT_EQ(track.Play(255), 0);
  EXPECT_TRUE(track.IsPlaying());
  track.Stop();
}

TEST_F(Session, MoreThanTenStoredRecentPlaylistsReadsTen) {
  std::string store = "[MainFrame]\nnrecpl=12\n";
  for (int i = 0; i < 12; ++i)
    store += "recpl" + std::to_string(i) + "=/l/" + std::to_string(i) + ".m3u\n";
  WriteStore(store);
  MyFrame* frame = StartFrame();
  // Entries 0 to 9 are kept and 10 and 11 are left out, so the last one is number 9, not the last
  // one stored.
  ASSERT_EQ(frame->Recent().size(), 10u);
  EXPECT_EQ(frame->Recent().back(), "/l/9.m3u");
  EXPECT_EQ(SubMenu(ids::RecentLoadMenu)->GetMenuItemCount(), 10u);
}

TEST_F(Session, CloseWritesEveryKeyAndARestartReadsThemBack) {
  // Starts with a list of four, so that the shorter list written at close leaves recpl3 behind for
  // the check below.
  WriteStore("[MainFrame]\nnrecpl=4\nrecpl3=/old/left-over.m3u\n");
  MyFrame* frame = StartFrame();
  frame->Move(130, 140);
  // Loop mode on and automatic crossfade off, chosen from the menu.
  for (const auto& [item, on] : {std::pair{ids::PlayLoop, true}, {ids::AutoCrossfade, false}}) {
    // Check only sets the tick; the menu event sent after it is what runs the window's handler, as
    // a real choice would.
    frame->GetMenuBar()->Check(item, on);
    wxCommandEvent chosen(wxEVT_MENU, item);
    frame->GetEventHandler()->ProcessEvent(chosen);
  }
  // For these two only the tick is changed and no event is sent, yet the stored showid3 and
  // showmastervolume must follow it.
  frame->GetMenuBar()->Check(ids::ShowTags, true);
  frame->GetMenuBar()->Check(ids::ShowMasterVolume, false);
  // Names are bytes: one that is not UTF-8 must come back unchanged.
  FrameTestAccess::Recent(*frame) = {"/lists/b.m3u", "/lists/caf\xe9.m3u"};
  // Gives the window system time to carry out the move before the position is stored.
  RunEventLoopFor(50);
  CloseFrame();

  {
    // Reads the file through a config object of its own, apart from the program's global one. The
    // block ends its life before the window starts again.
    wxFileConfig stored("", "", StoreFile(), "", wxCONFIG_USE_LOCAL_FILE);
    stored.SetPath("/MainFrame");
    const struct {
      const char* key;
      long value;
    } keys[] = {{"release", 100},
                {"x", 130},
                {"y", 140},
                {"showmixer", 1},
                {"showmastervolume", 0},
                {"showid3", 1},
                {"autocrossfade", 0},
                {"loop", 1},
                {"nrecpl", 2}};
    for (const auto& k : keys) {
      // Read leaves the variable alone when the key is missing, so -999, which no key expects,
      // shows up in the failure.
      long value = -999;
      EXPECT_TRUE(stored.Read(k.key, &value)) << k.key;
      EXPECT_EQ(value, k.value) << k.key;
    }
    EXPECT_EQ(stored.Read("recpl0", ""), "/lists/b.m3u");
    // A key from an earlier, longer list stays; the count decides what is read.
    EXPECT_EQ(stored.Read("recpl3", ""), "/old/left-over.m3u");
    EXPECT_FALSE(stored.HasGroup("/Controls"));
  }

  // Set returns the former global object and leaves it to the caller to delete.
  delete wxConfigBase::Set(nullptr);  // the next start reads the file again
  frame = StartFrame();
  EXPECT_EQ(frame->GetPosition(), wxPoint(130, 140));
  EXPECT_TRUE(frame->IsChecked(ids::PlayLoop));
  EXPECT_FALSE(frame->IsChecked(ids::AutoCrossfade));
  EXPECT_TRUE(frame->IsChecked(ids::ShowTags));
  EXPECT_TRUE(frame->ShowTags());
  EXPECT_FALSE(frame->IsChecked(ids::ShowMasterVolume));
  EXPECT_EQ(frame->Recent(), (std::vector<std::string>{"/lists/b.m3u", "/lists/caf\xe9.m3u"}));
}

TEST_F(Session, TitleShowsThePlaylistFileAndTheModifiedMark) {
  MyFrame* frame = StartFrame();
  // The star needs a file name to stand beside: a modified list without a file has the same title
  // as an unmodified one.
  const struct {
    const char* file;
    bool modified;
    const char* title;
  } cases[] = {
      {"", false, "Zarbel - Zarbel"},
      {"", true, "Zarbel - Zarbel"},
      {"/music/party.m3u", false, "Zarbel - Zarbel - [party.m3u]"},
      {"/music/party.m3u", true, "Zarbel - Zarbel - [party.m3u *]"},
      {"/music/caf\xc3\xa9.m3u", false, "Zarbel - Zarbel - [caf\xc3\xa9.m3u]"},
  };
  for (const auto& c : cases) {
    FrameTestAccess::PlaylistFile(*frame) = c.file;
    FrameTestAccess::Modified(*frame) = c.modified;
    // The fields were set directly, past the window's own methods, so the title has to be rebuilt
    // by hand.
    frame->UpdateTitle();
    // The expected text is UTF-8 bytes; FromUTF8 decodes it the same way in every locale.
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8(c.title)) << c.file << " " << c.modified;
  }
}

// Counts the toolkit's assertions while alive, instead of showing them.
class CountedAssertions {
 public:
  // The former handler is kept for the destructor to put back, and the count starts from zero for
  // each object.
  CountedAssertions() : old_(wxSetAssertHandler(Count)) { count_ = 0; }
  ~CountedAssertions() { wxSetAssertHandler(old_); }
  static int Seen() { return count_; }

 private:
  // The toolkit takes a plain function with no object attached, so the handler and its count are
  // static, and only one counter should be alive at a time.
  static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    ++count_;
  }
  static inline int count_ = 0;
  wxAssertHandler_t old_;
};

// A store damaged by hand or by a disk: what can be read is read, the rest is skipped
// without a word, and the next close writes a clean store.
TEST_F(Session, ADamagedStoreIsReadAroundWhatCannotBeRead) {
  // Mixes sound lines with empty and doubled group names, text after a header, an empty key, a key
  // with a slash and a line with no equals sign.
  WriteStore(
      "=x\n[/MainFrame]\nwidth=1\n[]\n[a//b]\n[MainFrame/]\n[MainFrame] junk\nx=1\n"
      "[MainFrame]\nx=130\n = 5\nkey with blanks=1\na/b=1\nno equals sign\ny=140\nloop=1\n"
      "[MainFrame]\ny=1\n[mainframe]\nloop=0\n");
  // Has to be in place before StartFrame, since reading the store is what could set off an
  // assertion.
  CountedAssertions asserts;
  MyFrame* frame = StartFrame();
  EXPECT_EQ(CountedAssertions::Seen(), 0);
  // The sound [MainFrame] group decides: x is 130, not the 1 under the header with junk; y stays
  // 140 although the repeated group says 1; and loop=0 under [mainframe] does not undo loop=1.
  EXPECT_EQ(frame->GetPosition(), wxPoint(130, 140));
  EXPECT_TRUE(frame->IsChecked(ids::PlayLoop));
  CloseFrame();
  const std::string stored = testsupport::ReadText(StoreFile());
  EXPECT_EQ(stored.find("=x"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("[/"), std::string::npos) << stored;
  EXPECT_NE(stored.find("release=100"), std::string::npos) << stored;
  // Checked again so that the close and its writing are covered too.
  EXPECT_EQ(CountedAssertions::Seen(), 0);
}

// The store is written as the program's other state is: a link stays a link (the file it
// names is written), and a folder or a pipe in its place is never replaced.
TEST_F(Session, AStoreThatIsALinkIsWrittenThroughTheLink) {
  testsupport::TempDir dir;
  const std::string store = StoreFile();
  const std::string file = dir.File("elsewhere.conf");
  const std::string folder = dir.File("folder");
  const std::string fifo = dir.File("fifo");
  ASSERT_TRUE(testsupport::WriteText(file, "[MainFrame]\nx=130\n"));
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, so getting through the last round also
  // shows that neither start nor close hangs on it.
  for (const std::string& target : {file, folder, fifo}) {
    // Removes the link itself and not its target, so what an earlier round wrote stays for the
    // checks after the loop.
    std::filesystem::remove(store);
    std::filesystem::create_symlink(target, store);
    // Without this the next window could go on using the config object of the round before,
    // instead of reading through the new link.
    delete wxConfigBase::Set(nullptr);
    MyFrame* frame = StartFrame();
    if (target == file) {
      EXPECT_EQ(frame->GetPosition().x, 130);
    }
    CloseFrame();
    EXPECT_TRUE(std::filesystem::is_symlink(store)) << target;
    EXPECT_EQ(std::filesystem::read_symlink(store), target);
  }
  EXPECT_NE(testsupport::ReadText(file).find("release=100"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Nothing may be written inside the folder either.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// Starts the window with command-line arguments that name real files in a temporary folder. Tone
// makes a track there, and Playlist writes a list that names such a track.
class CommandLine : public GuiTest {
 protected:
  testsupport::TempDir dir_;
  std::string Tone(const std::string& name) {
    const std::string path = dir_.File(name);
    testsupport::ToneSpec spec;
    spec.seconds = 1;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(testsupport::MakeTone(path, spec));
    return path;
  }
  std::string Playlist(const std::string& name, const std::string& track) {
    const std::string path = dir_.File(name);
    // The entry's last line is the bare file name, so the track must lie in the same folder as the
    // list to be found.
    std::ofstream(path) << "#EXTM3U\n#EXTINF:1," << track << " (L)\n" << FileNameOf(track) << "\n";
    return path;
  }
};

TEST_F(CommandLine, PlaylistWithUpperCaseExtensionNamesTheWindow) {
  const std::string track = Tone("a.wav");
  const std::string list = Playlist("party.M3U", track);
  MyFrame* frame = StartFrame({list});
  // The extension is matched without regard to case, but the path and the title keep the spelling
  // given.
  EXPECT_EQ(frame->PlaylistFile(), list);
  EXPECT_EQ(frame->GetTitle(), "Zarbel - Zarbel - [party.M3U]");
  EXPECT_FALSE(frame->Modified());
}

TEST_F(CommandLine, OnlyTheFirstArgumentNamesThePlaylistAndTracksGoLeft) {
  const std::string a = Tone("a.wav");
  const std::string b = Tone("b.wav");
  const std::string list = Playlist("second.m3u", a);
  MyFrame* frame = StartFrame({a, list, b});
  EXPECT_EQ(frame->PlaylistFile(), "");
  EXPECT_EQ(frame->GetTitle(), "Zarbel - Zarbel");
  MyPlayList* left = frame->Playlist(kLeft);
  // Leaves open how many rows the list in the middle adds; what is fixed is that the first and
  // last tracks keep their places and the list is never a row itself.
  ASSERT_GE(left->Count(), 2);
  EXPECT_EQ(left->GetSource(0)->GetPath(), a);
  EXPECT_EQ(left->GetSource(left->Count() - 1)->GetPath(), b);
  for (int i = 0; i < left->Count(); ++i)
    EXPECT_NE(FileNameOf(left->GetSource(i)->GetPath()), "second.m3u");
  EXPECT_EQ(frame->ListView(kLeft)->GetItemText(0), "a.wav");
}

// From the working folder, a playlist's bare name is read as a path to it would be, and
// an address is a stream of its own row, not a file under that folder.
TEST_F(CommandLine, BarePlaylistNameIsReadAndAnAddressStaysAnAddress) {
  const std::string track = Tone("a.wav");
  Playlist("party.m3u", track);
  // Ends in .m3u on purpose: going by the extension alone would take it for a playlist file.
  // Nothing has to answer there, as only the row's path is checked.
  const std::string address = "http://127.0.0.1:9/live.m3u";
  // With a null buffer getcwd allocates the result, which is freed below. The working folder
  // belongs to the whole process, so it is put back as soon as the window has started.
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  MyFrame* frame = StartFrame({"party.m3u", address});
  ASSERT_EQ(chdir(before), 0);
  free(before);
  EXPECT_EQ(frame->PlaylistFile(), dir_.File("party.m3u"));
  EXPECT_EQ(frame->GetTitle(), "Zarbel - Zarbel - [party.m3u]");
  MyPlayList* left = frame->Playlist(kLeft);
  ASSERT_EQ(left->Count(), 2);
  // The list names only a.wav; the row holds the full path in the list's folder.
  EXPECT_EQ(left->GetSource(0)->GetPath(), track);
  EXPECT_EQ(left->GetSource(1)->GetPath(), address);
}

TEST_F(CommandLine, ANameThatIsNotUtf8IsKeptAsBytes) {
  const std::string good = Tone("tone.wav");
  const std::string bad = dir_.File("bad\xff\xfe.wav");
  // The tone is made under a plain name and then renamed, so the odd bytes reach only the file
  // system and the window. 0xFF and 0xFE cannot occur in UTF-8.
  ASSERT_EQ(std::rename(good.c_str(), bad.c_str()), 0);
  MyFrame* frame = StartFrame({bad});
  ASSERT_EQ(frame->Playlist(kLeft)->Count(), 1);
  EXPECT_EQ(frame->Playlist(kLeft)->GetSource(0)->GetPath(), bad);
  // Only the shown text is altered, with one replacement character for each bad byte; the path
  // above still opens the file.
  EXPECT_EQ(frame->ListView(kLeft)->GetItemText(0), wxString(L"bad\uFFFD\uFFFD.wav"));
}

// A track named from the working folder is kept by its full path, so that a playlist
// saved elsewhere still leads to it.
TEST_F(CommandLine, RelativeTrackIsKeptByItsFullPath) {
  const std::string track = Tone("a.wav");
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  MyFrame* frame = StartFrame({"./a.wav"});
  ASSERT_EQ(chdir(before), 0);
  free(before);
  ASSERT_EQ(frame->Playlist(kLeft)->Count(), 1);
  // The leading ./ is gone from the kept path as well.
  EXPECT_EQ(frame->Playlist(kLeft)->GetSource(0)->GetPath(), track);

  // A folder below the track's, so the bare name a.wav in the saved list would lead to the wrong
  // place.
  std::filesystem::create_directory(dir_.File("lists"));
  const std::string list = dir_.File("lists/saved.m3u");
  ASSERT_TRUE(frame->WritePlaylistFile(list));
  std::ifstream in(list);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reads the saved text back with the list's own path and checks where the entry leads, not how
  // the file spells it.
  const std::vector<M3uEntry> entries = ReadM3u(text, list);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, track);
}

}  // namespace
