// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown to the next hand-over and the end of the mix, followed through an
// automatic mix on the decks' own clock; and the mix that ends after a marked track.
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

class RunOutDecks : public Decks {
 public:
  // Left: 3 s then 2 s; right: 4 s. Every fade 1 s, automatic crossfade on.
  void ThreeTracks() {
    Add(kLeft, Tone("l0.wav", 3.0));
    Add(kRight, Tone("r0.wav", 4.0, 660));
    Add(kLeft, Tone("l1.wav", 2.0, 550));
    for (Side side : {kLeft, kRight}) {
      Fade(side, true).length = 1000;
      Fade(side, false).length = 1000;
    }
    decks_.SetAutoCrossfade(true);
  }
  bool Idle() const { return !decks_.At(kLeft).Ticks() && !decks_.At(kRight).Ticks(); }
  // When the mix ends as last reported, on the test's clock.
  long ReportedEnd() const { return events_.runOutAt + events_.runOut.endOfMixMs; }
};

TEST_F(RunOutDecks, CountdownReachesZeroAsTheIncomingDeckStartsAndTheEndHolds) {
  ThreeTracks();
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  // R0 starting 1 s before L0's end (also on a deck that never played) and playing 4 s,
  // L1 starting 1 s before R0's end and playing 2 s.
  EXPECT_EQ(events_.runOut.countdownMs, 2000);
  const long end = ReportedEnd();
  EXPECT_EQ(end, 3000 - 1000 + 4000 - 1000 + 2000);

  struct Start {
    long at;        // when the deck's track started
    long reportAt;  // the last countdown shown before it, and when
    long countdown;
  };
  std::vector<Start> starts;
  MySoundSource* leading = Row(kLeft, 0);
  long lastAt = events_.runOutAt, lastCountdown = events_.runOut.countdownMs;
  for (int step = 0; step < 1200 && !Idle(); ++step) {
    Render(10);
    const std::optional<Side> lead = decks_.Leading();
    MySoundSource* now = lead ? decks_.At(*lead).Voice() : nullptr;
    if (now && now != leading) {
      starts.push_back({Now(), lastAt, lastCountdown});
      leading = now;
    }
    if (events_.runOut.countdownMs >= 0) {
      lastAt = events_.runOutAt;
      lastCountdown = events_.runOut.countdownMs;
      // The end stays where it was foreseen, within a tick.
      EXPECT_NEAR(ReportedEnd(), end, 110) << "at " << Now();
    }
  }
  ASSERT_TRUE(Idle());
  ASSERT_EQ(starts.size(), 2u);
  for (const Start& s : starts) {
    SCOPED_TRACE(testing::Message() << "start at " << s.at);
    EXPECT_LE(s.countdown, 100);                       // it showed 0 or nearly
    EXPECT_NEAR(s.reportAt + s.countdown, s.at, 100);  // and meant this moment
  }
  // The mix ended when it said at the start, to a tick for each early start (each comes
  // on a deck's tick, up to 100 ms after its moment).
  EXPECT_NEAR(Now(), end, 110 * static_cast<long>(starts.size()));
  EXPECT_EQ(events_.runOut.countdownMs, -1);
}

TEST_F(RunOutDecks, ASeekAndANewFadeLengthMoveTheCountdownAndTheEndAtOnce) {
  ThreeTracks();
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  while (!decks_.At(kRight).Plays()) Render(10);
  Render(500);
  // R0 leads; L1 starts 1 s before its end.
  const long countdown = events_.runOut.countdownMs;
  const long end = ReportedEnd();
  const long at = events_.runOutAt;
  ASSERT_GT(countdown, 1500);

  ASSERT_TRUE(decks_.Seek(kRight, Row(kRight, 0)->GetTime() + 1000));
  EXPECT_EQ(events_.runOutAt, at);  // no clock time passed: reported by the seek itself
  EXPECT_NEAR(events_.runOut.countdownMs, countdown - 1000, 30);
  EXPECT_NEAR(ReportedEnd(), end - 1000, 30);

  // A longer fade-in of the left deck starts L1 earlier and ends the mix earlier.
  Fade(kLeft, true).length = 1500;
  decks_.HurryTicks();
  EXPECT_NEAR(events_.runOut.countdownMs, countdown - 1500, 30);
  EXPECT_NEAR(ReportedEnd(), end - 1500, 30);
}

TEST_F(RunOutDecks, TheMixEndsAfterTheMarkedTrack) {
  for (bool mixer : {true, false}) {
    SCOPED_TRACE(mixer ? "mixer mode" : "player mode");
    ClearRows(0);
    ClearRows(1);
    Add(kLeft, Tone("a.wav", 1.0));
    Add(kLeft, Tone("b.wav", 1.0, 550));
    Add(kLeft, Tone("c.wav", 1.0, 660));
    decks_.SetMixerMode(mixer);
    decks_.SetAutoCrossfade(true);
    decks_.SetStopAfter(Row(kLeft, 1), true);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    EXPECT_FALSE(events_.runOut.lastTrack);
    std::vector<MySoundSource*> played{Row(kLeft, 0)};
    for (int step = 0; step < 600 && !Idle(); ++step) {
      Render(10);
      MySoundSource* now = decks_.At(kLeft).Voice();
      if (now && now != played.back()) played.push_back(now);
      if (now == Row(kLeft, 1)) {
        EXPECT_TRUE(events_.runOut.lastTrack);
      }
    }
    EXPECT_TRUE(Idle());
    EXPECT_EQ(played, (std::vector<MySoundSource*>{Row(kLeft, 0), Row(kLeft, 1)}));
    EXPECT_FALSE(Row(kLeft, 2)->IsPlaying());
  }
}

}  // namespace
}  // namespace deckstest
