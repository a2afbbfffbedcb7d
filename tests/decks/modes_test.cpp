// SPDX-License-Identifier: GPL-3.0-or-later
// The decks across a switch of mode while a hand-over runs.
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

using Modes = Decks;

// Fades of 5 s, "fade now", and two seconds later player mode (the right playlist emptied
// as the window does): the outgoing track goes on fading from where it was, and player
// mode then goes on down the left playlist.
TEST_F(Modes, PlayerModeDuringAHandOverLetsTheFadeRunAndGoesOnDownTheLeftPlaylist) {
  MySoundSource* out = Add(kLeft, Tone("out.wav", 20, 440));
  MySoundSource* next = Add(kLeft, Tone("next.wav", 10, 550));
  Add(kRight, Tone("in.wav", 20, 660));
  Fade(kLeft, false) = {1, 5000, false};  // linear
  Fade(kRight, true) = {1, 5000, false};
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, out));
  Render(1000);
  decks_.FadeNow();
  ASSERT_TRUE(decks_.At(kRight).Plays());
  Render(2000);
  const double before = ToneAmplitude(Render(100), 440);
  EXPECT_LT(before, 0.5 * 0.7);

  decks_.EntryGoes(Row(kRight, 0), nullptr);
  ClearRows(1);
  decks_.SetMixerMode(false);
  decks_.SetAutoCrossfade(true);

  double previous = before;
  for (int block = 0; block < 40 && out->IsPlaying(); ++block) {
    SCOPED_TRACE(block);
    const double level = ToneAmplitude(Render(100), 440);
    EXPECT_LE(level, previous + 0.01) << "the fade-out goes on, it does not jump back";
    previous = level;
  }
  EXPECT_FALSE(out->IsPlaying());
  EXPECT_LT(previous, 0.05);
  Render(300);
  EXPECT_TRUE(next->IsPlaying()) << "player mode goes on with the next row";
  EXPECT_EQ(decks_.At(kLeft).Voice(), next);
}

}  // namespace
}  // namespace deckstest
