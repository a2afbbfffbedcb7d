// SPDX-License-Identifier: GPL-3.0-or-later
// Playlists made by other programs and by hand, through the real window: they load
// from the dialogs and the command line, a file that gives nothing is never taken (so
// the save command cannot overwrite it), and a save never writes over a PLS file, over
// an existing file without asking, or a name that would break the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/frame/playlist_keeper.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/m3u.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using testsupport::AnswerFileDialog;
using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;

namespace {

using Paths = std::vector<std::string>;

// What the program reads back from a file it wrote.
std::string EntriesIn(const std::string& path) {
  std::string out;
  for (const auto& e : ReadM3u(testsupport::ReadText(path), path))
    out += (e.rightDeck ? "R:" : "L:") + e.path + "|";
  return out;
}

class OtherPlaylists : public testsupport::GuiTest {
 protected:
  testsupport::TempDir dir_;

  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    frame_->ProcessWindowEvent(event);
  }
  std::string Make(const std::string& name, const std::string& text) {
    EXPECT_TRUE(testsupport::WriteText(dir_.File(name), text));
    return dir_.File(name);
  }
  Paths PathsOf(int deck) {
    Paths paths;
    MyPlayList* list = frame_->Playlist(deck);
    for (int i = 0; i < list->Count(); ++i) paths.push_back(list->GetSource(i)->GetPath());
    return paths;
  }
  std::string Title() { return frame_->GetTitle().utf8_string(); }
};

TEST_F(OtherPlaylists, LoadFromTheDialogsAndTheCommandLine) {
  const std::string bom =
      Make("bom.m3u8", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:3,T\r\n#EXTVLCOPT:x=1\r\n/m/a.mp3\r\n");
  const std::string pls =
      Make("radio.pls", "[playlist]\nFile2=/m/c.mp3\nFile1=/m/b.mp3\nNumberOfEntries=9\n");
  StartFrame({bom, pls});
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [bom.m3u8]");
  EXPECT_EQ(frame_->Recent(), (Paths{pls, bom}));

  // Both file dialogs offer every kind the program reads.
  for (int id : {ids::LoadPlaylist, ids::AppendPlaylist}) {
    wxString wildcard;
    ExpectDialog([&](wxDialog* dialog) {
      wildcard = static_cast<wxFileDialog*>(dialog)->GetWildcard();
      return AnswerFileDialog({pls})(dialog);
    });
    Command(id);
    EXPECT_TRUE(wildcard.StartsWith("Playlists (*.m3u;*.m3u8;*.pls;*.xspf)|")) << wildcard;
    EXPECT_NE(wildcard.Find("|M3U files (*.m3u)|*.m3u"), wxNOT_FOUND) << wildcard;
  }
  EXPECT_EQ(PathsOf(kLeft), (Paths{"/m/b.mp3", "/m/c.mp3", "/m/b.mp3", "/m/c.mp3"}));
  EXPECT_EQ(frame_->PlaylistFile(), pls);

  // An address is shown as one and not opened.
  const std::string web = Make("web.m3u", "http://radio.example/live.mp3\n");
  ExpectDialog(AnswerMessageBox(wxID_NO));  // the appended entries are not saved
  ExpectDialog(AnswerFileDialog({web}));
  Command(ids::LoadPlaylist);
  ASSERT_EQ(PathsOf(kLeft), Paths{"http://radio.example/live.mp3"});
  MySoundSource* source = frame_->Playlist(kLeft)->GetSource(0);
  EXPECT_FALSE(source->stream || source->song);
  const wxString row = frame_->ListView(kLeft)->GetItemText(0);
  EXPECT_TRUE(row.StartsWith("http://radio.example/live.mp3") && row.Contains("not played")) << row;
}

// Loading a file that gives nothing, then Ctrl+S (the save command): the file stays as
// it was, byte for byte, and so do the playlists, their name and the recent lists.
TEST_F(OtherPlaylists, AFileThatGivesNothingIsNotTakenAndSaveLeavesIt) {
  ASSERT_EQ(mkfifo(dir_.File("pipe.m3u").c_str(), 0600), 0);  // reading it would never end
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"binary.m3u", std::string("ID3\x04\x00\x00\x00\x00\x01\x0a\nTIT2\x00\x00", 16),
       "No playlist entry"},
      {"empty.m3u", "", "No playlist entry"},
      {"comments.m3u8", "\xEF\xBB\xBF#EXTM3U\r\n# made by hand\r\n#EXTINF:0,x (L)\r\n",
       "No playlist entry"},
      {"empty.pls", "[playlist]\nNumberOfEntries=0\n", "No playlist entry"},
      {"pipe.m3u", "", "not a file"},
      {"album.cue", "FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       "not a playlist"},
      {"notes.txt", "/m/a.mp3\nbuy milk\n", "not a playlist"},
      {"page.xspf", "<html><body><a href='/m/a.mp3'>a</a></body></html>\n", "not a playlist"},
  };

  StartFrame();
  // With no playlist file yet, the save command asks for a name; cancelled, nothing is written.
  const std::string binary = dir_.File(cases[0].name);
  ASSERT_TRUE(testsupport::WriteText(binary, cases[0].bytes));
  ExpectDialog(AnswerFileDialog({binary}));
  ExpectDialog(AnswerMessageBox(wxID_OK));
  Command(ids::LoadPlaylist);
  EXPECT_EQ(Title(), "Zarbel - Zarbel");
  ExpectDialog(AnswerFileDialog({}));
  Command(ids::SavePlaylist);
  EXPECT_EQ(testsupport::ReadText(binary), cases[0].bytes);

  // With a playlist file, the save command writes that one.
  frame_->Playlist(kLeft)->AddFile("/m/a.mp3");
  const std::string mine = dir_.File("mine.m3u");
  ExpectDialog(AnswerFileDialog({mine}));
  Command(ids::SavePlaylist);
  const std::string saved = testsupport::ReadText(mine);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(c.name);
    const bool pipe = std::filesystem::is_fifo(path);
    if (!pipe) {
      ASSERT_TRUE(testsupport::WriteText(path, c.bytes));
    }
    for (int id : {ids::LoadPlaylist, ids::AppendPlaylist}) {
      wxString message;
      ExpectDialog(AnswerFileDialog({path}));
      ExpectDialog(AnswerMessageBox(wxID_OK, &message));
      Command(id);
      EXPECT_NE(message.Find(c.reason), wxNOT_FOUND) << message.utf8_string();
      EXPECT_EQ(PathsOf(kLeft), Paths{"/m/a.mp3"});
      EXPECT_EQ(frame_->PlaylistFile(), mine);
      EXPECT_EQ(frame_->Recent(), Paths{mine});
      EXPECT_EQ(Title(), "Zarbel - Zarbel - [mine.m3u]");
    }
    Command(ids::SavePlaylist);  // Ctrl+S
    if (!pipe) {
      EXPECT_EQ(testsupport::ReadText(path), c.bytes);
    }
    EXPECT_EQ(testsupport::ReadText(mine), saved);
  }
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
}

TEST_F(OtherPlaylists, APlsFileIsNeverWrittenOver) {
  const std::string text =
      "[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A\r\nLength1=61\r\nNumberOfEntries=1\r\n";
  const std::string pls = Make("radio.pls", text);
  StartFrame({pls});
  ASSERT_EQ(PathsOf(kLeft), Paths{"/m/a.mp3"});

  // Ctrl+S asks for a new name, offering the same name as M3U beside it.
  wxString offered;
  ExpectDialog([&](wxDialog* dialog) {
    auto* files = static_cast<wxFileDialog*>(dialog);
    offered = files->GetDirectory() + "/" + files->GetFilename();
    return AnswerFileDialog({dir_.File("radio.m3u")})(dialog);
  });
  Command(ids::SavePlaylist);
  EXPECT_EQ(offered.utf8_string(), dir_.File("radio.m3u"));
  EXPECT_EQ(testsupport::ReadText(pls), text);
  EXPECT_EQ(frame_->PlaylistFile(), dir_.File("radio.m3u"));
  EXPECT_EQ(EntriesIn(dir_.File("radio.m3u")), "L:/m/a.mp3|");

  // Cancelled, nothing is written; a .pls name typed in the dialog is saved as .m3u.
  FrameTestAccess::PlaylistFile(*frame_) = pls;
  ExpectDialog(AnswerFileDialog({}));
  Command(ids::SavePlaylist);
  ExpectDialog(AnswerFileDialog({dir_.File("other.pls")}));
  Command(ids::SavePlaylistAs);
  EXPECT_EQ(testsupport::ReadText(pls), text);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("other.pls")));
  EXPECT_EQ(frame_->PlaylistFile(), dir_.File("other.m3u"));
}

TEST_F(OtherPlaylists, SaveAsAddsTheExtensionAndAsksBeforeReplacing) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile("/m/a.mp3");
  ExpectDialog(AnswerFileDialog({dir_.File("noext")}));
  Command(ids::SavePlaylistAs);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("noext")));
  EXPECT_EQ(frame_->PlaylistFile(), dir_.File("noext.m3u"));
  const std::string saved = testsupport::ReadText(dir_.File("noext.m3u"));
  EXPECT_NE(saved.find("/m/a.mp3"), std::string::npos);

  // An existing file: "No" keeps it and the current name; "Yes" replaces it.
  const std::string old = Make("old.m3u", "#EXTM3U\n#EXTINF:0,/m/old.mp3 (L)\n/m/old.mp3\n");
  wxString question;
  ExpectDialog(AnswerFileDialog({dir_.File("old")}));
  ExpectDialog(AnswerMessageBox(wxID_NO, &question));
  Command(ids::SavePlaylistAs);
  EXPECT_NE(question.Find("already exists"), wxNOT_FOUND) << question.utf8_string();
  EXPECT_EQ(testsupport::ReadText(old), "#EXTM3U\n#EXTINF:0,/m/old.mp3 (L)\n/m/old.mp3\n");
  EXPECT_EQ(frame_->PlaylistFile(), dir_.File("noext.m3u"));
  ExpectDialog(AnswerFileDialog({old}));
  ExpectDialog(AnswerMessageBox(wxID_YES));
  Command(ids::SavePlaylistAs);
  EXPECT_EQ(testsupport::ReadText(old), saved);
  EXPECT_EQ(frame_->PlaylistFile(), old);
}

TEST_F(OtherPlaylists, NamesWithLineBreaksAreLeftOutAndNamed) {
  StartFrame();
  // The playlists kept between runs cannot hold them either, which is said first.
  wxString notKept;
  ExpectDialog(AnswerMessageBox(wxID_OK, &notKept));
  for (const char* path : {"/m/a\nb.mp3", "/m/ok.mp3", "/m/c\rd.mp3"})
    frame_->Playlist(kLeft)->AddFile(path);
  frame_->Playlist(kRight)->AddFile("/m/r.mp3");
  frame_->PlaylistsEdited();
  // Said once the kept copy has been written, half a second on (later on a loaded machine).
  EXPECT_TRUE(
      testsupport::RunUntil([&] { return !notKept.empty(); }, PlaylistKeeper::kDelayMs + 10000));
  EXPECT_NE(notKept.Find("next start"), wxNOT_FOUND) << notKept.utf8_string();
  const std::string list = dir_.File("list.m3u");
  wxString message;
  ExpectDialog(AnswerFileDialog({list}));
  ExpectDialog(AnswerMessageBox(wxID_OK, &message));
  Command(ids::SavePlaylist);
  EXPECT_NE(message.Find("/m/a"), wxNOT_FOUND) << message.utf8_string();
  EXPECT_NE(message.Find("/m/c"), wxNOT_FOUND) << message.utf8_string();
  EXPECT_EQ(message.Find("ok.mp3"), wxNOT_FOUND) << message.utf8_string();
  EXPECT_EQ(EntriesIn(list), "L:/m/ok.mp3|R:/m/r.mp3|");
  EXPECT_TRUE(frame_->Modified());  // the file lacks two entries
  EXPECT_EQ(Title(), "Zarbel - Zarbel - [list.m3u *]");
}

// Files of other programs and people: an XSPF file loads, and neither it nor another
// player's M3U is ever written over by Ctrl+S: the save asks for a new name beside it.
TEST_F(OtherPlaylists, AnotherProgramsFileIsSavedUnderANewName) {
  const std::string xspf = Make(
      "party.xspf",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
      "xmlns=\"http://xspf.org/ns/0/\">\n  <trackList>\n    <track><location>file:///m/a%20b.mp3"
      "</location><title>Song</title><creator>Band</creator><duration>61000</duration></track>\n"
      "    <track><location>c.mp3</location></track>\n  </trackList>\n</playlist>\n");
  const std::string vlc =
      Make("vlc.m3u",
           "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Artist - Song\r\n#EXTVLCOPT:x=1\r\n"
           "#EXTALB:Album\r\nfile:///m/a%20b.mp3\r\n");
  const std::string hand = Make("hand.m3u", "# my list\n/m/a b.mp3\n");
  // another player's PLS with that player's own M3U export beside it
  const std::string pls = Make("aud.pls", "[playlist]\nFile1=/m/a b.mp3\nNumberOfEntries=1\n");
  const std::string export_ = Make("aud.m3u", "#EXTM3U\n/m/a b.mp3\n");
  struct Case {
    std::string file;
    std::string offered;
  };
  const Case cases[] = {{xspf, dir_.File("party.m3u")},
                        {vlc, dir_.File("vlc-zarbel.m3u")},
                        {hand, dir_.File("hand-zarbel.m3u")},
                        {pls, dir_.File("aud-zarbel.m3u")}};
  StartFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = testsupport::ReadText(c.file);
    ExpectDialog(AnswerFileDialog({c.file}));
    Command(ids::LoadPlaylist);
    EXPECT_EQ(PathsOf(kLeft).at(0), "/m/a b.mp3");
    EXPECT_EQ(frame_->PlaylistFile(), c.file);

    // Ctrl+S offers a new name; cancelled, nothing is written anywhere.
    wxString offered;
    ExpectDialog([&](wxDialog* dialog) {
      auto* files = static_cast<wxFileDialog*>(dialog);
      offered = files->GetDirectory() + "/" + files->GetFilename();
      return AnswerFileDialog({})(dialog);
    });
    Command(ids::SavePlaylist);
    EXPECT_EQ(offered.utf8_string(), c.offered);
    EXPECT_EQ(testsupport::ReadText(c.file), before);
    EXPECT_FALSE(std::filesystem::exists(c.offered));
    EXPECT_EQ(frame_->PlaylistFile(), c.file);

    // Saved under the offered name, that file is the program's own from then on.
    ExpectDialog(AnswerFileDialog({c.offered}));
    Command(ids::SavePlaylist);
    EXPECT_EQ(testsupport::ReadText(c.file), before);
    EXPECT_EQ(frame_->PlaylistFile(), c.offered);
    const std::string saved = testsupport::ReadText(c.offered);
    Command(ids::SavePlaylist);  // no dialog: written again in place, byte for byte
    EXPECT_EQ(testsupport::ReadText(c.offered), saved);
  }
  EXPECT_EQ(testsupport::ReadText(export_), "#EXTM3U\n/m/a b.mp3\n");
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
}

// A playlist file replaced by another program after it was loaded or saved here is not
// written over without the user's word.
TEST_F(OtherPlaylists, AFileChangedOnTheDiskIsReplacedOnlyWhenTheUserSaysSo) {
  // In the program's own form wherever the scratch folder is (lines relative to it).
  const std::string list = dir_.File("list.m3u");
  Make("list.m3u", WriteM3u({{"/m/a.mp3", 0}}, {}, list));
  StartFrame({list});
  ASSERT_EQ(PathsOf(kLeft), Paths{"/m/a.mp3"});
  frame_->Playlist(kLeft)->AddFile("/m/b.mp3");

  // Replaced from outside, as an editor or another instance writes: a new file renamed
  // over it, in the program's own form.
  const std::string theirs = WriteM3u({{"/m/theirs.mp3", 0}}, {}, list);
  ASSERT_TRUE(testsupport::WriteText(dir_.File("new"), theirs));
  ASSERT_EQ(std::rename(dir_.File("new").c_str(), list.c_str()), 0);

  wxString question;
  ExpectDialog(AnswerMessageBox(wxID_NO, &question));  // Cancel
  Command(ids::SavePlaylist);
  EXPECT_NE(question.Find("changed on the disk"), wxNOT_FOUND) << question.utf8_string();
  EXPECT_EQ(testsupport::ReadText(list), theirs);

  ExpectDialog(AnswerMessageBox(wxID_YES));  // Replace
  Command(ids::SavePlaylist);
  EXPECT_EQ(EntriesIn(list), "L:/m/a.mp3|L:/m/b.mp3|");
  EXPECT_FALSE(frame_->Modified());

  // Saved here, the file is known again: the next save asks nothing. Changed in place
  // (same inode, other size), it asks again.
  frame_->Playlist(kLeft)->AddFile("/m/c.mp3");
  Command(ids::SavePlaylist);
  EXPECT_EQ(EntriesIn(list), "L:/m/a.mp3|L:/m/b.mp3|L:/m/c.mp3|");
  { std::ofstream(list, std::ios::app) << WriteM3u({{"/m/d.mp3", 0}}, {}, list).substr(8); }
  const std::string appended = testsupport::ReadText(list);
  ExpectDialog(AnswerMessageBox(wxID_NO));
  Command(ids::SavePlaylist);
  EXPECT_EQ(testsupport::ReadText(list), appended);
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
}

}  // namespace
