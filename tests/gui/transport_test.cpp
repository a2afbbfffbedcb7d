// SPDX-License-Identifier: GPL-3.0-or-later
// The decks: Play and Stop, the deck timers and their read-outs, the next track after a
// track ends or fails, seeking, and loop mode.
#include "deck_fixture.h"

#include <functional>
#include <utility>

using testsupport::RunEventLoopFor;
using testsupport::RunUntil;

namespace {

class Transport : public DeckFixture {};

TEST_F(Transport, PlayOnAnEmptyDeckDoesNothing) {
  StartFrame();
  for (int id : {ids::LeftPlay, ids::RightPlay}) Click(id);
  EXPECT_FALSE(HasTimer(kLeft));
  EXPECT_FALSE(HasTimer(kRight));
  EXPECT_EQ(frame_->Decks().At(kLeft).Current(), nullptr);
  EXPECT_EQ(frame_->Decks().At(kRight).Current(), nullptr);
}

TEST_F(Transport, PlayTakesTheFirstSelectedRowAndDeselectsOnlyIt) {
  StartFrame();
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
    frame_->Playlist(kRight)->AddFile(Broken(name));
  }
  Click(ids::RightPlay);  // nothing selected: row 0
  EXPECT_EQ(CurrentRow(kRight), 0);
  EXPECT_TRUE(HasTimer(kRight));

  Select(kRight, {1, 3});
  Send(ids::RightPlay);  // the shortcut P with Shift
  EXPECT_EQ(CurrentRow(kRight), 1);
  EXPECT_FALSE(Selected(kRight, 1));
  EXPECT_TRUE(Selected(kRight, 3));
  EXPECT_EQ(CurrentRow(kLeft), -1);
}

// A track that does not open leaves its deck with a running timer; the next tick stops
// the deck and the end-of-track rules choose what comes next.
TEST_F(Transport, TracksThatDoNotOpenAreSkippedTickByTick) {
  const struct {
    bool mixer, autoCrossfade;
    int lastLeftRow;  // the row the left deck rests on
    int rightRow;     // the row the right deck took, -1 for none
  } cases[] = {
      {true, false, 0, -1},   // mixer mode without automatic crossfade: the left deck stops
      {false, false, 2, -1},  // player mode walks the playlist whatever automatic crossfade is
      {true, true, 2, 1},     // the decks take turns: L0 R0 L1 R1 L2, then nothing is left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mixer " << c.mixer << " auto " << c.autoCrossfade);
    StartFrame();
    ToggleMenu(ids::AutoCrossfade, c.autoCrossfade);
    ToggleMenu(ids::ShowMixer, c.mixer);
    for (const char* name : {"l0.mp3", "l1.mp3", "l2.mp3"})
      frame_->Playlist(kLeft)->AddFile(Broken(name));
    if (c.mixer) {
      for (const char* name : {"r0.wav", "r1.wav"}) frame_->Playlist(kRight)->AddFile(Broken(name));
    }
    EXPECT_FALSE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
    EXPECT_TRUE(HasTimer(kLeft));
    EXPECT_TRUE(RunUntil([&] { return !HasTimer(kLeft) && !HasTimer(kRight); }, 3000));
    EXPECT_EQ(CurrentRow(kLeft), c.lastLeftRow);
    EXPECT_EQ(CurrentRow(kRight), c.rightRow);
    EXPECT_TRUE(PlayShows(kLeft, 0));
    EXPECT_EQ(Label(ids::LeftElapsed), "00:00");
    CloseFrame();
  }
}

TEST_F(Transport, TickOfADeckWhoseEndedTrackWasRemovedOnlyStopsIt) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Broken("only.mp3"));
  frame_->Decks().Play(kLeft, Row(kLeft, 0));
  ASSERT_TRUE(HasTimer(kLeft));  // the start failed; the first tick has not come yet
  Select(kLeft, {0});
  frame_->RemoveSelected(ids::LeftRemove);
  ASSERT_EQ(frame_->Decks().At(kLeft).Current(), nullptr);
  ASSERT_TRUE(HasTimer(kLeft));

  Tick(kLeft);
  EXPECT_FALSE(HasTimer(kLeft));
  EXPECT_EQ(Slider(ids::LeftPosition)->GetMax(), 1);
  for (int id : {ids::LeftElapsed, ids::LeftLength, ids::LeftRemaining})
    EXPECT_EQ(Label(id), "00:00");

  Tick(kLeft);  // a late tick of the stopped deck
  EXPECT_FALSE(HasTimer(kLeft));
  RunEventLoopFor(250);
  EXPECT_FALSE(HasTimer(kLeft));
}

TEST_F(Transport, StopWithoutACurrentTrackDoesNothing) {
  StartFrame();
  Slider(ids::LeftPosition)->SetValue(1);
  Click(ids::LeftStop);
  Send(ids::RightStop);
  EXPECT_EQ(Slider(ids::LeftPosition)->GetValue(), 1);
}

TEST_F(Transport, UnknownLengthGivesNoSliderRangeAndNoRemainingTime) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Broken("song.mid"));  // length 0: the source cannot tell
  frame_->ResetTimeDisplay(Row(kLeft, 0), ids::LeftList);
  // The toolkit keeps no empty range: the slider rests at 0 and cannot be moved.
  EXPECT_EQ(Slider(ids::LeftPosition)->GetValue(), 0);
  EXPECT_FALSE(Slider(ids::LeftPosition)->IsEnabled());
  EXPECT_EQ(Label(ids::LeftLength), "00:00");
  EXPECT_EQ(Label(ids::LeftRemaining), "00:00");
}

TEST_F(Transport, SeekWithoutCurrentTrackNeedsExactlyOneSelectedRow) {
  StartFrame();
  for (const char* name : {"a.mp3", "b.mp3"}) frame_->Playlist(kLeft)->AddFile(Broken(name));
  Select(kLeft, {0, 1});
  Slider(ids::LeftPosition)->SetValue(1);
  Send(ids::LeftPosition, wxEVT_SLIDER);
  EXPECT_EQ(Slider(ids::LeftPosition)->GetValue(), 0);
  EXPECT_FALSE(HasTimer(kLeft));
  EXPECT_EQ(frame_->Decks().At(kLeft).Current(), nullptr);
}

TEST_F(Transport, LoopModeFollowsTheMenuAndTheTool) {
  StartFrame();
  wxToolBar* tools = frame_->GetToolBar();
  ToggleMenu(ids::PlayLoop, true);
  EXPECT_TRUE(frame_->Loop());
  EXPECT_TRUE(tools->GetToolState(ids::ToolLoop));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolLoop), "Switch off loop mode");

  ToggleTool(ids::ToolLoop, false);
  EXPECT_FALSE(frame_->Loop());
  EXPECT_FALSE(frame_->IsChecked(ids::PlayLoop));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolLoop), "Switch on loop mode");
}

// Tracks that really play, on the audio layer with SDL's dummy driver. What follows a
// track's end is the decks' own (tests/decks, on a virtual clock).
class TransportPlaying : public Transport {};

TEST_F(TransportPlaying, PlayingDeckShowsTheRedPictureAndCountsItsReadOuts) {
  StartFrame({Tone("three.wav", 3.0)});  // the first argument starts at once
  ASSERT_TRUE(Row(kLeft, 0)->IsPlaying());
  EXPECT_TRUE(PlayShows(kLeft, 2));
  EXPECT_EQ(Label(ids::LeftLength), "00:03");
  EXPECT_EQ(Slider(ids::LeftPosition)->GetMax(), 3);
  ASSERT_TRUE(RunUntil([&] { return Label(ids::LeftElapsed) == "00:01"; }, 2500));
  EXPECT_EQ(Label(ids::LeftRemaining), "00:01");  // 3000 - t for t in 1000..1999
  EXPECT_EQ(Slider(ids::LeftPosition)->GetValue(), 1);

  Click(ids::LeftStop);
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  EXPECT_TRUE(PlayShows(kLeft, 0));
  EXPECT_FALSE(HasTimer(kLeft));
  EXPECT_EQ(Label(ids::LeftElapsed), "00:00");
  EXPECT_EQ(Label(ids::LeftLength), "00:00");
}

TEST_F(TransportPlaying, PlayOnAPlayingDeckRestartsItsTimer) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("a.wav", 4.0));
  frame_->Playlist(kLeft)->AddFile(Tone("b.wav", 4.0, 880));
  Click(ids::LeftPlay);
  ASSERT_TRUE(RunUntil([&] { return Label(ids::LeftElapsed) == "00:01"; }, 2500));

  Select(kLeft, {1});
  Click(ids::LeftPlay);
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
  EXPECT_EQ(CurrentRow(kLeft), 1);
  ASSERT_TRUE(HasTimer(kLeft));
  EXPECT_EQ(Label(ids::LeftElapsed), "00:00");
  EXPECT_TRUE(PlayShows(kLeft, 2));
  // Row 0 lost its mark: no longer bold.
  EXPECT_NE(List(kLeft)->GetItemFont(0).GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(List(kLeft)->GetItemFont(1).GetWeight(), wxFONTWEIGHT_BOLD);
}

// A pause from the desktop is shown on the held deck, and P or its Play button resumes
// the track where it was held instead of starting it again.
TEST_F(TransportPlaying, PlayResumesAHeldDeckWhereItStands) {
  StartFrame({Tone("five.wav", 5.0)});
  ASSERT_TRUE(RunUntil([&] { return Row(kLeft, 0)->GetTime() >= 1200; }, 3000));
  frame_->Decks().SetPaused(true);  // as desktop control pauses
  const long held = Row(kLeft, 0)->GetTime();
  Send(ids::LeftPlay);  // the key P
  EXPECT_FALSE(frame_->Paused());
  EXPECT_TRUE(Row(kLeft, 0)->IsPlaying());
  EXPECT_GE(Row(kLeft, 0)->GetTime(), held);
  EXPECT_NE(Label(ids::LeftElapsed), "00:00");
  EXPECT_TRUE(PlayShows(kLeft, 2));

  // The window's own pause: its menu item (Ctrl+P) holds the deck and shows it; the
  // Play button resumes it.
  ToggleMenu(ids::Pause, true);
  EXPECT_TRUE(frame_->Paused());
  EXPECT_TRUE(PlayShows(kLeft, 3));
  const std::string elapsed = Label(ids::LeftElapsed);
  RunEventLoopFor(1200);
  EXPECT_EQ(Label(ids::LeftElapsed), elapsed);  // the read-outs stand still
  const long held2 = Row(kLeft, 0)->GetTime();
  Click(ids::LeftPlay);
  EXPECT_FALSE(frame_->Paused());
  EXPECT_FALSE(frame_->IsChecked(ids::Pause));
  EXPECT_TRUE(PlayShows(kLeft, 2));
  EXPECT_GE(Row(kLeft, 0)->GetTime(), held2);

  // A pause with nothing to hold takes no mark.
  Click(ids::LeftStop);
  ToggleMenu(ids::Pause, true);
  EXPECT_FALSE(frame_->Paused());
  EXPECT_FALSE(frame_->IsChecked(ids::Pause));
}

TEST_F(TransportPlaying, SeekLandsOnWholeSeconds) {
  StartFrame({Tone("five.wav", 5.0)});
  ASSERT_TRUE(Row(kLeft, 0)->IsPlaying());
  ASSERT_EQ(Slider(ids::LeftPosition)->GetMax(), 5);
  Slider(ids::LeftPosition)->SetValue(2);
  Send(ids::LeftPosition, wxEVT_SLIDER);
  EXPECT_EQ(Label(ids::LeftElapsed), "00:02");
  EXPECT_EQ(Label(ids::LeftRemaining), "00:03");
  EXPECT_EQ(Label(ids::LeftLength), "00:05");
  RunEventLoopFor(150);
  const int t = Row(kLeft, 0)->GetTime();
  EXPECT_GE(t, 2000);
  EXPECT_LT(t, 2400);
}

}  // namespace
