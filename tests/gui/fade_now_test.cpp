// "Fade now" and pause, heard in the rendered output: the engine is pulled 100 ms at a
// time with a deck tick after each pull, as the deck timers would give them.
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "rendered_decks.h"
#include "support/frame_access.h"

namespace {

class FadeNow : public RenderedDecks {
 protected:
  struct Levels {
    double left = 0, right = 0;  // of the 440 Hz and the 660 Hz tone, 1 = full scale tone
  };
  // The levels of the next 100 ms of output.
  Levels Block() {
    const std::vector<float> mix = Render(100);
    return {ToneAmplitude(mix, 440) / 0.5, ToneAmplitude(mix, 660) / 0.5};
  }
  void Lengths(const char* leftOut, const char* rightIn) {
    static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeOutLength))->SetValue(leftOut);
    static_cast<wxComboBox*>(frame_->Control(ids::RightFadeInLength))->SetValue(rightIn);
    FrameTestAccess::Fade(*frame_, kLeftFadeOut).type = 1;
    FrameTestAccess::Fade(*frame_, kRightFadeIn).type = 1;
  }
  // Left: a 440 Hz track and a second one that must not start; right: 660 Hz.
  void TwoDecks() {
    frame_->Playlist(kLeft)->AddFile(Tone("out.wav", 10, 440));
    frame_->Playlist(kLeft)->AddFile(Tone("out2.wav", 10, 440));
    frame_->Playlist(kRight)->AddFile(Tone("in.wav", 10, 660));
  }
};

TEST_F(FadeNow, HandsOverAtOnceWithTheSetFadesWithAndWithoutAutomaticCrossfade) {
  TwoDecks();
  Lengths("2", "3");
  for (bool autoCrossfade : {true, false}) {
    SCOPED_TRACE(autoCrossfade ? "automatic crossfade" : "crossfader");
    ToggleMenu(ids::AutoCrossfade, autoCrossfade);
    MySoundSource* out = Row(kLeft, 0);
    MySoundSource* in = Row(kRight, 0);
    frame_->Decks().Stop(kRight);
    Select(kRight, {0});  // the other deck's next track: its selected row
    ASSERT_TRUE(frame_->Decks().Play(kLeft, out));
    frame_->Decks().MoveCrossfader(kLeft);  // the left deck heard alone, as the crossfader is left
    // Between two seconds, while the outgoing deck waits for its next read-out: the
    // hand-over must not wait for that tick.
    for (int i = 0; i < 15; ++i) Block();
    const long handedOverAt = out->GetTime();
    Send(ids::FadeNow);
    ASSERT_TRUE(in->IsPlaying());
    EXPECT_EQ(frame_->Decks().LeadingDeck(), kRight);

    for (int block = 0; block < 40; ++block) {
      SCOPED_TRACE(block);
      const bool outPlays = out->IsPlaying();
      const double outElapsed = static_cast<double>(out->GetTime() - handedOverAt);
      const double inTime = in->GetTime();
      const Levels l = Block();
      // The volumes of a block were set from the positions at its start, within one tick.
      if (outPlays && outElapsed <= 1900) {
        EXPECT_NEAR(l.left, 1 - outElapsed / 2000, 0.06) << outElapsed;
      } else if (!outPlays) {
        EXPECT_LT(l.left, 0.005);
      }
      if (inTime <= 2900) {
        EXPECT_NEAR(l.right, inTime / 3000, 0.06) << inTime;
      } else if (inTime > 3100) {
        EXPECT_NEAR(l.right, 1.0, 0.01);  // its slider volume, whatever the crossfader did
      }
    }
    // The outgoing deck stopped after its fade-out and nothing followed it there.
    EXPECT_FALSE(out->IsPlaying());
    EXPECT_FALSE(HasTimer(kLeft));
    EXPECT_FALSE(Row(kLeft, 1)->IsPlaying());
    if (!autoCrossfade) {
      EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), Slider(ids::Crossfader)->GetMax());
    }
  }
}

TEST_F(FadeNow, LengthsOfZeroCutAndPlayerModeMovesToTheNextRow) {
  TwoDecks();
  Lengths("0", "0");
  ToggleMenu(ids::AutoCrossfade, true);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Block();
  Send(ids::FadeNow);
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  // A cut is the 5 ms ramp that keeps a stop from clicking.
  const Levels cut = Block();
  EXPECT_LT(cut.left, 0.5 * 0.006 / 0.1);
  EXPECT_NEAR(cut.right, 1.0, 0.01);
  EXPECT_LT(Block().left, 0.005);

  // Player mode: the key of the menu item moves down the left playlist.
  testsupport::ExpectDialog(testsupport::AnswerMessageBox(wxID_YES));  // empty the right playlist
  ToggleMenu(ids::ShowMixer, false);
  ASSERT_EQ(frame_->Playlist(kRight)->Count(), 0);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Block();
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = 'F';
  frame_->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(CurrentRow(kLeft), 1);
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  // After the last row, with loop mode off, nothing changes.
  Send(ids::FadeNow);
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
}

TEST_F(FadeNow, PauseHoldsBothDecksAndTheirFadesWhereTheyWere) {
  TwoDecks();
  Lengths("2", "2");
  ToggleMenu(ids::AutoCrossfade, true);
  MySoundSource* out = Row(kLeft, 0);
  MySoundSource* in = Row(kRight, 0);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, out));
  for (int i = 0; i < 5; ++i) Block();
  Send(ids::FadeNow);
  for (int i = 0; i < 10; ++i) Block();  // half-way through both fades
  const Levels before = Block();

  frame_->Decks().SetPaused(true);
  const long outAt = out->GetTime(), inAt = in->GetTime();
  for (int i = 0; i < 20; ++i) {
    const Levels held = Block();
    ASSERT_LT(std::max(held.left, held.right), 0.005) << i;
  }
  EXPECT_EQ(out->GetTime(), outAt);
  EXPECT_EQ(in->GetTime(), inAt);
  EXPECT_TRUE(out->IsPlaying());

  frame_->Decks().SetPaused(false);
  const Levels after = Block();
  EXPECT_NEAR(after.left, before.left, 0.08);
  EXPECT_NEAR(after.right, before.right, 0.08);
  // The rest of the fade-out: under a second of playing time, not of waiting.
  int blocks = 0;
  while (out->IsPlaying() && blocks < 30) {
    Block();
    ++blocks;
  }
  EXPECT_GE(blocks, 7);
  EXPECT_LE(blocks, 11);

  // Starting a track ends a pause: nothing stays held behind it.
  frame_->Decks().SetPaused(true);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 1)));
  EXPECT_FALSE(frame_->Paused());
  Block();
  EXPECT_GT(Block().right, 0.5);
}

}  // namespace
