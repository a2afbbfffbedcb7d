// SPDX-License-Identifier: GPL-3.0-or-later
// A command for one deck leaves the other deck's sound alone, also when a track has moved
// between the playlists; and the deck whose tick sees its track end is the one that ended.
#include <functional>

#include "decks_fixture.h"

namespace deckstest {
namespace {

class OneDeck : public Decks {
 public:
  // What the right deck plays, as seen before a command for the left deck.
  struct Sound {
    MySoundSource* voice;
    long time;
    int row;
  };
  Sound RightSound() {
    MySoundSource* voice = decks_.At(kRight).Voice();
    return {voice, voice ? static_cast<long>(voice->GetTime()) : -1, voice ? voice->listIndex : -1};
  }
};

TEST_F(OneDeck, ACommandForTheLeftDeckLeavesTheRightDecksSoundAlone) {
  struct Case {
    const char* name;
    // Before the command, with the left playlist a, b and the right playlist c.
    std::function<void(OneDeck&)> before;
    std::function<void(OneDeck&)> command;
  } cases[] = {
      {"stop after the left deck's last track moved across and plays on the right",
       [](OneDeck& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         t.Render(200);
         t.decks_.Stop(kLeft);
         t.lists_.MoveAcross(kLeft, 0);  // a is now the right playlist's row 1
         t.decks_.Play(kRight, t.Row(kRight, 1));
       },
       [](OneDeck& t) { t.decks_.Stop(kLeft); }},
      {"seek after the same move",
       [](OneDeck& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         t.decks_.Stop(kLeft);
         t.lists_.MoveAcross(kLeft, 0);
         t.decks_.Play(kRight, t.Row(kRight, 1));
       },
       [](OneDeck& t) { EXPECT_FALSE(t.decks_.Seek(kLeft, 3000)); }},
      {"stop while the left deck plays its own track",
       [](OneDeck& t) {
         t.decks_.Play(kRight, t.Row(kRight, 0));
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
       },
       [](OneDeck& t) { t.decks_.Stop(kLeft); }},
      {"play another row",
       [](OneDeck& t) {
         t.decks_.Play(kRight, t.Row(kRight, 0));
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
       },
       [](OneDeck& t) { t.decks_.Play(kLeft, t.Row(kLeft, 1)); }},
      {"seek its own track",
       [](OneDeck& t) {
         t.decks_.Play(kRight, t.Row(kRight, 0));
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
       },
       [](OneDeck& t) { EXPECT_TRUE(t.decks_.Seek(kLeft, 3000)); }},
      {"a new volume and fade lengths",
       [](OneDeck& t) {
         t.decks_.Play(kRight, t.Row(kRight, 0));
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
       },
       [](OneDeck& t) {
         t.decks_.At(kLeft).SetVolume(40);
         t.Fade(kLeft, true).length = 4000;
         t.Fade(kLeft, false).length = 4000;
         t.decks_.HurryTicks();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRows(0);
    ClearRows(1);
    events_ = RecordedEvents{};
    Add(kLeft, Tone("a.wav", 6, 550));
    Add(kLeft, Tone("b.wav", 6, 440));
    Add(kRight, Tone("c.wav", 6, 660));
    c.before(*this);
    Render(200);
    const Sound before = RightSound();
    const double hz = before.voice == Row(kRight, 0) ? 660 : 550;
    const double level = ToneAmplitude(Render(100), hz);
    ASSERT_NE(before.voice, nullptr);
    ASSERT_TRUE(before.voice->IsPlaying());
    const int resets = events_.trackResets[1];
    const TickReadout shown = events_.readouts[1];

    c.command(*this);
    const std::vector<float> mix = Render(1000);

    const Sound after = RightSound();
    ASSERT_EQ(after.voice, before.voice);
    EXPECT_TRUE(after.voice->IsPlaying());
    EXPECT_NEAR(after.time - before.time, 1100, 150) << "the right track went on where it was";
    EXPECT_GT(level, 0.2);
    EXPECT_NEAR(ToneAmplitude(mix, hz), level, level * 0.05) << "and was heard at its level";
    EXPECT_TRUE(events_.playShown[1]);
    EXPECT_EQ(events_.trackResets[1], resets) << "its read-outs did not start over";
    EXPECT_NE(events_.readouts[1].elapsed, shown.elapsed) << "and went on counting";
    EXPECT_EQ(events_.marked[1].count(before.row), 1u) << "its row keeps the playing look";
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
  }
}

TEST_F(OneDeck, TheDeckWhoseTickSeesTheEndIsTheOneThatEnded) {
  // Automatic crossfade, left playlist a, x; right playlist c, d. The left deck played a,
  // which then moved between c and d of the right playlist and plays there: when it ends,
  // the left deck's next track follows, not the right deck's d.
  Add(kLeft, Tone("a.wav", 1, 440));
  Add(kLeft, Tone("x.wav", 4, 440));
  Add(kRight, Tone("c.wav", 4, 660));
  Add(kRight, Tone("d.wav", 4, 660));
  decks_.SetAutoCrossfade(true);
  MySoundSource* a = Row(kLeft, 0);
  decks_.Play(kLeft, a);
  Render(200);
  decks_.Stop(kLeft);
  lists_.MoveAcross(kLeft, 0);                      // right: c, d, a
  std::swap(lists_.rows[1][1], lists_.rows[1][2]);  // right: c, a, d
  lists_.Renumber();
  ASSERT_EQ(Row(kRight, 1), a);
  decks_.Play(kRight, a);
  Render(1500);
  EXPECT_FALSE(a->IsPlaying());
  ASSERT_NE(decks_.At(kLeft).Voice(), nullptr);
  EXPECT_TRUE(decks_.At(kLeft).Plays()) << "the left deck takes over";
  EXPECT_EQ(decks_.At(kLeft).Voice()->GetPath(), dir_.File("x.wav"));
  EXPECT_FALSE(decks_.At(kRight).Plays());
  EXPECT_FALSE(Row(kRight, 2)->IsPlaying()) << "d waits for its turn";
}

}  // namespace
}  // namespace deckstest
