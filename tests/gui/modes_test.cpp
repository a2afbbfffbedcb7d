// SPDX-License-Identifier: GPL-3.0-or-later
// Mixer mode and player mode: what each shows, and the question before the right
// playlist is emptied.
#include <wx/msgdlg.h>

#include "deck_fixture.h"
#include "gui/widgets/main_panel.h"
#include "support/frame_access.h"

using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;

namespace {

class Modes : public DeckFixture {
 protected:
  void ExpectMixerMode(bool on) {
    wxToolBar* tools = frame_->GetToolBar();
    EXPECT_EQ(frame_->IsChecked(ids::ShowMixer), on);
    EXPECT_EQ(tools->GetToolState(ids::ToolMixer), on);
    EXPECT_EQ(tools->GetToolShortHelp(ids::ToolMixer),
              on ? "Player mode (Ctrl-M)" : "Mixer mode (Ctrl-M)");
    EXPECT_EQ(frame_->GetDeck(kRight).groups.stream->AreAnyItemsShown(), on);
    EXPECT_EQ(frame_->GetDeck(kRight).groups.playlist->AreAnyItemsShown(), on);
    EXPECT_EQ(frame_->Control(ids::MoveToRight)->IsShown(), on);
    EXPECT_EQ(frame_->GetMenuBar()->IsEnabled(ids::AutoCrossfade), on);
    EXPECT_EQ(tools->GetToolEnabled(ids::ToolAutoCrossfade), on);
  }
};

TEST_F(Modes, EmptyRightPlaylistSwitchesWithoutAQuestion) {
  StartFrame();
  ExpectMixerMode(true);
  const int mixerWidth = frame_->GetSize().x;

  ToggleTool(ids::ToolMixer, false);
  ExpectMixerMode(false);
  EXPECT_LT(frame_->GetSize().x, mixerWidth);          // the frame fits the left side alone
  EXPECT_TRUE(frame_->IsChecked(ids::AutoCrossfade));  // disabled, but its check stays

  ToggleMenu(ids::ShowMixer, true);
  ExpectMixerMode(true);
  EXPECT_EQ(frame_->GetSize().x, mixerWidth);
}

// Each window shows and hides its own groups: a second window that came and went leaves
// the first one's handles as they were.
TEST_F(Modes, AWindowClosedBeforeLeavesTheOthersGroupsAlone) {
  MyFrame* first = StartFrame();
  StartFrame();
  CloseFrame();
  frame_ = first;
  ToggleTool(ids::ToolMixer, false);
  ExpectMixerMode(false);
  ToggleMenu(ids::ShowMixer, true);
  ExpectMixerMode(true);
}

TEST_F(Modes, NoToTheQuestionKeepsMixerModeAndTheRightPlaylist) {
  StartFrame();
  for (const char* name : {"a.mp3", "b.mp3"}) frame_->Playlist(kRight)->AddFile(Broken(name));
  wxString text, caption;
  ExpectDialog(AnswerMessageBox(wxID_NO, &text, &caption));
  ToggleMenu(ids::ShowMixer, false);
  EXPECT_EQ(text, "This will empty right playlist ! Do you wish to continue ?");
  EXPECT_EQ(caption, "Warning !");
  ExpectMixerMode(true);
  EXPECT_EQ(frame_->Playlist(kRight)->Count(), 2);
  EXPECT_EQ(List(kRight)->GetItemCount(), 2);
  EXPECT_FALSE(frame_->Modified());
}

TEST_F(Modes, YesEmptiesTheRightPlaylistAndMarksTheTitle) {
  StartFrame();
  FrameTestAccess::PlaylistFile(*frame_) = dir_.File("party.m3u");
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    frame_->Playlist(kRight)->AddFile(Broken(name));
  frame_->Decks().Play(kRight, Row(kRight, 1));  // does not open: the deck waits for its tick
  ExpectDialog(AnswerMessageBox(wxID_YES));
  ToggleTool(ids::ToolMixer, false);
  ExpectMixerMode(false);
  EXPECT_EQ(frame_->Playlist(kRight)->Count(), 0);
  EXPECT_EQ(List(kRight)->GetItemCount(), 0);
  EXPECT_EQ(frame_->Decks().At(kRight).Current(), nullptr);
  EXPECT_EQ(frame_->GetTitle(), "Zarbel - Zarbel - [party.m3u *]");
  // The right deck's timer finds no track and stops.
  EXPECT_TRUE(testsupport::RunUntil([&] { return !HasTimer(kRight); }, 2000));
}

TEST_F(Modes, YesStopsAPlayingRightDeckAndTheLeftDeckPlaysOn) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("left.wav", 4.0));
  frame_->Playlist(kRight)->AddFile(Tone("right.wav", 4.0, 660));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  ASSERT_TRUE(frame_->Decks().Play(kRight, Row(kRight, 0)));
  ExpectDialog(AnswerMessageBox(wxID_YES));
  ToggleMenu(ids::ShowMixer, false);
  ExpectMixerMode(false);
  EXPECT_EQ(frame_->Playlist(kRight)->Count(), 0);
  EXPECT_FALSE(HasTimer(kRight));
  EXPECT_TRUE(Row(kLeft, 0)->IsPlaying());
  EXPECT_TRUE(PlayShows(kLeft, 2));
  EXPECT_TRUE(PlayShows(kRight, 0));
}

// The right deck's keys do nothing while the deck is hidden, and work again when it shows.
TEST_F(Modes, HiddenRightDeckTakesNoCommands) {
  StartFrame();
  auto key = [&](int code) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = code;
    event.m_shiftDown = true;
    event.SetEventObject(frame_);
    frame_->GetEventHandler()->ProcessEvent(event);
  };
  ToggleMenu(ids::ShowMixer, false);
  ExpectMixerMode(false);
  key('A');  // would open the file dialog for the right playlist: no dialog is expected
  frame_->Playlist(kRight)->AddFile(Tone("right.wav", 4.0));
  key('P');
  EXPECT_EQ(frame_->Decks().At(kRight).Current(), nullptr);
  EXPECT_FALSE(HasTimer(kRight));

  // Back in mixer mode the keys reach the right deck again.
  ToggleMenu(ids::ShowMixer, true);
  key('P');
  ASSERT_NE(frame_->Decks().At(kRight).Current(), nullptr);
  EXPECT_TRUE(frame_->Decks().At(kRight).Current()->IsPlaying());
  key('S');
  EXPECT_FALSE(frame_->Decks().At(kRight).Current()->IsPlaying());
}

}  // namespace
