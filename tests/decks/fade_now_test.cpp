// SPDX-License-Identifier: GPL-3.0-or-later
// "Fade now" and pause, heard in the offline render on the decks' own clock.
#include <algorithm>
#include <cmath>
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

class FadeNow : public Decks {
 protected:
  struct Levels {
    double left = 0, right = 0;  // of the 440 Hz and the 660 Hz tone, 1 = full scale tone
  };
  // Both tones together stay under the output limiter's ceiling, so that it leaves their
  // levels as the decks set them.
  static constexpr double kAmplitude = 0.4;
  // The levels of the next 100 ms of output.
  Levels Block() {
    const std::vector<float> mix = Render(100);
    return {ToneAmplitude(mix, 440) / kAmplitude, ToneAmplitude(mix, 660) / kAmplitude};
  }
  std::string Tone(const std::string& name, double seconds, double frequency) {
    testsupport::ToneSpec tone;
    tone.seconds = seconds;
    tone.frequency = frequency;
    tone.amplitude = kAmplitude;
    return Make(name, tone);
  }
  void Lengths(int leftOut, int rightIn) {
    Fade(kLeft, false) = {1, leftOut, false};
    Fade(kRight, true) = {1, rightIn, false};
  }
  // Left: a 440 Hz track and a second one that must not start; right: 660 Hz.
  void TwoDecks() {
    Add(kLeft, Tone("out.wav", 10, 440));
    Add(kLeft, Tone("out2.wav", 10, 440));
    Add(kRight, Tone("in.wav", 10, 660));
  }
};

TEST_F(FadeNow, HandsOverAtOnceWithTheSetFadesWithAndWithoutAutomaticCrossfade) {
  TwoDecks();
  Lengths(2000, 3000);
  for (bool autoCrossfade : {true, false}) {
    SCOPED_TRACE(autoCrossfade ? "automatic crossfade" : "crossfader");
    decks_.SetAutoCrossfade(autoCrossfade);
    MySoundSource* out = Row(kLeft, 0);
    MySoundSource* in = Row(kRight, 0);
    decks_.Stop(kRight);
    lists_.selected[1] = 0;  // the other deck's next track: its selected row
    ASSERT_TRUE(decks_.Play(kLeft, out));
    decks_.MoveCrossfader(
        CrossfaderMove::kToLeft);  // the left deck heard alone, as the crossfader is left
    // Between two seconds, while the outgoing deck waits for its next read-out: the
    // hand-over must not wait for that tick.
    for (int i = 0; i < 15; ++i) Block();
    const long handedOverAt = out->GetTime();
    decks_.FadeNow();
    ASSERT_TRUE(in->IsPlaying());
    EXPECT_EQ(decks_.Leading(), kRight);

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
    EXPECT_FALSE(decks_.At(kLeft).Ticks());
    EXPECT_FALSE(Row(kLeft, 1)->IsPlaying());
    if (!autoCrossfade) {
      EXPECT_EQ(decks_.Crossfader().value, decks_.Crossfader().max);
      EXPECT_EQ(events_.crossfader, decks_.Crossfader().max);
    }
  }
}

TEST_F(FadeNow, LengthsOfZeroCutAndPlayerModeMovesToTheNextRow) {
  TwoDecks();
  Lengths(0, 0);
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Block();
  decks_.FadeNow();
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  // A cut is the 5 ms ramp that keeps a stop from clicking, heard 2 ms late like
  // everything (the output limiter's look-ahead).
  const Levels cut = Block();
  EXPECT_LT(cut.left, 0.5 * 0.010 / 0.1);
  EXPECT_NEAR(cut.right, 1.0, 0.03);
  EXPECT_LT(Block().left, 0.005);

  // Player mode moves down the left playlist.
  decks_.Stop(kRight);
  ClearRows(1);
  decks_.SetMixerMode(false);
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Block();
  decks_.FadeNow();
  EXPECT_EQ(decks_.At(kLeft).Current(), Row(kLeft, 1));
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
  EXPECT_FALSE(Row(kLeft, 0)->IsPlaying());
  // After the last row, with loop mode off, nothing changes.
  decks_.FadeNow();
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
}

TEST_F(FadeNow, PauseHoldsBothDecksAndTheirFadesWhereTheyWere) {
  TwoDecks();
  Lengths(2000, 2000);
  decks_.SetAutoCrossfade(true);
  MySoundSource* out = Row(kLeft, 0);
  MySoundSource* in = Row(kRight, 0);
  ASSERT_TRUE(decks_.Play(kLeft, out));
  for (int i = 0; i < 5; ++i) Block();
  decks_.FadeNow();
  for (int i = 0; i < 10; ++i) Block();  // half-way through both fades
  const Levels before = Block();

  decks_.SetPaused(true);
  EXPECT_TRUE(events_.pauseShown);
  Block();  // the pause's 5 ms ramp; then silence, the positions standing still
  const long outAt = out->GetTime(), inAt = in->GetTime();
  for (int i = 0; i < 20; ++i) {
    const Levels held = Block();
    ASSERT_LT(std::max(held.left, held.right), 0.005) << i;
  }
  EXPECT_EQ(out->GetTime(), outAt);
  EXPECT_EQ(in->GetTime(), inAt);
  EXPECT_TRUE(out->IsPlaying());

  // The Play button of a held deck resumes both where they stood.
  ASSERT_TRUE(decks_.Resume(kRight));
  EXPECT_FALSE(decks_.Paused());
  EXPECT_FALSE(events_.pauseShown);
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
  decks_.SetPaused(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 1)));
  EXPECT_FALSE(decks_.Paused());
  EXPECT_FALSE(events_.pauseShown);
  Block();
  EXPECT_GT(Block().right, 0.5);

  // Nothing held: the Play button starts a track instead; a stop of the last held deck
  // ends the pause, and the window hears of it.
  EXPECT_FALSE(decks_.Resume(kLeft));
  decks_.SetPaused(true);
  decks_.Stop(kLeft);
  decks_.Stop(kRight);
  EXPECT_FALSE(decks_.Paused());
  EXPECT_FALSE(events_.pauseShown);
  EXPECT_FALSE(decks_.Resume(kLeft));
}

}  // namespace
}  // namespace deckstest
