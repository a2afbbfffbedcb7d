// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving: unsaved playlist changes are offered for saving before a quit or a load, and a
// store that cannot be written is reported once and the window still closes.
#include <wx/config.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "deck_fixture.h"
#include "rules/playlist/m3u.h"
#include "support/frame_access.h"

using testsupport::AnswerFileDialog;
using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::RunEventLoopFor;

namespace {

class Closing : public DeckFixture {
 protected:
  // A window with a saved playlist of one left track, then a second track added.
  void StartEdited() {
    StartFrame();
    list_ = dir_.File("party.m3u");
    frame_->Playlist(kLeft)->AddFile(dir_.File("one.wav"));
    ASSERT_TRUE(frame_->WritePlaylistFile(list_));
    FrameTestAccess::PlaylistFile(*frame_) = list_;
    FrameTestAccess::PlaylistIdentity(*frame_) = FileIdentity::OfPath(list_);  // as saved here
    frame_->Playlist(kLeft)->AddFile(dir_.File("two.wav"));
    FrameTestAccess::Modified(*frame_) = true;
    frame_->UpdateTitle();
  }
  size_t EntriesOnDisk() {
    std::ifstream in(list_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadM3u(text, list_).size();
  }
  // Closes as the close box does; true when the window went.
  bool CloseBox() {
    const bool closed = frame_->Close();
    RunEventLoopFor(30);
    if (closed) frame_ = nullptr;  // destroyed by the toolkit once idle
    return closed;
  }
  std::string list_;
};

TEST_F(Closing, QuitAsksAboutUnsavedChanges) {
  const struct {
    int answer;
    bool closes;
    size_t entriesOnDisk;
  } cases[] = {
      {wxID_YES, true, 2},      // Save
      {wxID_NO, true, 1},       // Discard
      {wxID_CANCEL, false, 1},  // Cancel: everything stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    StartEdited();
    wxString text;
    ExpectDialog([&](wxDialog* dialog) {
      auto* box = dynamic_cast<wxMessageDialog*>(dialog);
      EXPECT_NE(box, nullptr);
      if (box) {
        text = box->GetMessage();
        // GTK writes the mnemonic mark as '_'.
        auto plain = [](wxString label) {
          label.Replace("&", "");
          label.Replace("_", "");
          return label;
        };
        EXPECT_EQ(plain(box->GetYesLabel()), "Save");
        EXPECT_EQ(plain(box->GetNoLabel()), "Discard");
        EXPECT_EQ(plain(box->GetCancelLabel()), "Cancel");
      }
      return c.answer;
    });
    EXPECT_EQ(CloseBox(), c.closes);
    EXPECT_NE(text.Find("party.m3u"), wxNOT_FOUND) << text;
    EXPECT_EQ(EntriesOnDisk(), c.entriesOnDisk);
    if (!c.closes) {
      EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 2);
      EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");
    }
    CloseFrame();
  }
}

TEST_F(Closing, NothingIsAskedWithoutUnsavedChanges) {
  StartEdited();
  FrameTestAccess::Modified(*frame_) = false;
  EXPECT_TRUE(CloseBox());
}

TEST_F(Closing, LoadAsksAboutUnsavedChanges) {
  const struct {
    int answer;
    bool loads;
    size_t entriesOnDisk;
  } cases[] = {
      {wxID_YES, true, 2},
      {wxID_NO, true, 1},
      {wxID_CANCEL, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    StartEdited();
    const std::string other = dir_.File("other.m3u");
    std::ofstream(other) << "#EXTM3U\n#EXTINF:1," << dir_.File("x.wav") << " (L)\nx.wav\n";
    ExpectDialog(AnswerMessageBox(c.answer));
    if (c.loads) ExpectDialog(AnswerFileDialog({other}));
    Send(ids::LoadPlaylist);
    EXPECT_EQ(EntriesOnDisk(), c.entriesOnDisk);
    EXPECT_EQ(frame_->Playlist(kLeft)->Count(), c.loads ? 1 : 2);
    EXPECT_EQ(frame_->PlaylistFile(), c.loads ? other : list_);
    CloseFrame();
  }
}

// With the settings file taken by a folder the session cannot be stored: the user hears it once,
// the window closes, and the store is let go so that the end of the program does not
// try (and report) again.
TEST_F(Closing, UnwritableStoreIsReportedOnceAndTheWindowCloses) {
  std::filesystem::remove(StoreFile());
  std::filesystem::create_directory(StoreFile());
  StartFrame();
  wxString text;
  ExpectDialog(AnswerMessageBox(wxID_OK, &text));
  EXPECT_TRUE(CloseBox());
  EXPECT_NE(text.Find("zarbel.conf"), wxNOT_FOUND) << text;
  EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

// A close by hand while a deck plays asks first; Cancel leaves the mix playing.
TEST_F(Closing, QuittingAPlayingMixAsksFirst) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("playing.wav", 30));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  wxString text;
  ExpectDialog(AnswerMessageBox(wxID_CANCEL, &text));
  EXPECT_FALSE(CloseBox());
  EXPECT_EQ(text, "A mix is playing. Quit Zarbel?");
  EXPECT_TRUE(frame_->Decks().At(kLeft).Plays());
  ExpectDialog(AnswerMessageBox(wxID_OK));
  EXPECT_TRUE(CloseBox());
}

// No question with nothing playing, with the question turned off in Options (kept for the
// next start), or for desktop control's Quit. An unexpected dialog would fail the test.
TEST_F(Closing, NoMixQuestionAtRestWhenTurnedOffOrFromTheDesktop) {
  StartFrame();
  EXPECT_TRUE(frame_->IsChecked(ids::AskBeforeQuitting));  // asked unless turned off
  EXPECT_TRUE(CloseBox());

  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("playing.wav", 30));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  frame_->GetMenuBar()->Check(ids::AskBeforeQuitting, false);
  EXPECT_TRUE(CloseBox());

  StartFrame();
  EXPECT_FALSE(frame_->IsChecked(ids::AskBeforeQuitting));
  frame_->GetMenuBar()->Check(ids::AskBeforeQuitting, true);
  frame_->Playlist(kLeft)->AddFile(dir_.File("playing.wav"));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  MyFrame* window = frame_;
  window->QuitFromDesktop();
  EXPECT_TRUE(testsupport::RunUntil([&] { return !wxTopLevelWindows.Find(window); }, 3000));
  frame_ = nullptr;
}

}  // namespace
