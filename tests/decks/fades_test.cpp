// SPDX-License-Identifier: GPL-3.0-or-later
// Fades, the early start and the tick plan of the decks, heard in the offline render on
// the decks' own virtual clock.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

using DeckFades = Decks;

TEST_F(DeckFades, PicturesShowTheRunningFadeOfTheirOwnDeckOnly) {
  // Start-up state: every length 0, so nothing fades and the pictures rest.
  decks_.At(kLeft).FadeStep(0, 1000);
  for (Side side : {kLeft, kRight}) {
    EXPECT_FALSE(Fade(side, true).active || Fade(side, false).active);
  }
  for (Side side : {kLeft, kRight}) {
    SCOPED_TRACE(side);
    const int i = Index(side);
    Fade(side, true) = {1, 10000, false};
    Fade(side, false) = {2, 10000, false};

    decks_.At(side).FadeStep(2500, 60000);  // inside the fade-in only
    EXPECT_TRUE(Fade(side, true).active);
    EXPECT_FALSE(Fade(side, false).active);
    EXPECT_TRUE(events_.pictures[i][0].running);
    EXPECT_EQ(events_.pictures[i][0].type, 1);
    EXPECT_FALSE(events_.pictures[i][1].running);

    decks_.At(side).FadeStep(55000, 5000);  // inside the fade-out only
    EXPECT_FALSE(Fade(side, true).active);
    EXPECT_TRUE(Fade(side, false).active);
    EXPECT_FALSE(events_.pictures[i][0].running);
    EXPECT_TRUE(events_.pictures[i][1].running);
    EXPECT_EQ(events_.pictures[i][1].type, 2);

    decks_.At(side).FadeStep(30000, 30000);  // between the two
    EXPECT_FALSE(Fade(side, false).active);
    EXPECT_FALSE(events_.pictures[i][1].running);
  }
  // The other deck's pictures were left alone by the left deck's steps and the reverse.
  EXPECT_FALSE(Fade(kLeft, true).active || Fade(kRight, true).active);

  // In player mode the pictures are not touched, though the fade runs.
  decks_.SetMixerMode(false);
  decks_.At(kLeft).FadeStep(2500, 60000);
  EXPECT_FALSE(Fade(kLeft, true).active);
  EXPECT_FALSE(events_.pictures[0][0].running);
}

TEST_F(DeckFades, ResetFadeTypesPutsEverySlotBackToNoFade) {
  for (Side side : {kLeft, kRight}) {
    Fade(side, true).type = 1;
    Fade(side, false).type = 2;
  }
  Fade(kLeft, true).length = 10000;
  decks_.At(kLeft).FadeStep(100, 60000);
  decks_.ResetFadeTypes();
  for (Side side : {kLeft, kRight}) {
    for (bool in : {true, false}) {
      EXPECT_EQ(Fade(side, in).type, 0);
      EXPECT_EQ(events_.pictures[Index(side)][in ? 0 : 1].type, 0);
      EXPECT_FALSE(events_.pictures[Index(side)][in ? 0 : 1].running);
    }
  }
}

TEST_F(DeckFades, EarlyStartWakesTheOtherDeckOnceLessThanItsFadeInRemains) {
  // Short tones; each start is stopped before the next one. (A row whose file cannot be
  // played would be passed over once it failed.)
  for (const char* name : {"l0.wav", "l1.wav", "r0.wav", "r1.wav"})
    Add(name[0] == 'l' ? kLeft : kRight, Tone(name, 1));
  Fade(kRight, true).length = 8000;

  decks_.EarlyStartStep(kLeft, 8000);
  EXPECT_EQ(decks_.At(kRight).Current(), nullptr);
  decks_.EarlyStartStep(kLeft, 7999);  // a right deck that never played: its first row
  EXPECT_EQ(decks_.At(kRight).Current(), Row(kRight, 0));
  EXPECT_TRUE(decks_.At(kRight).Ticks());
  decks_.Stop(kRight);

  decks_.EarlyStartStep(kLeft, 7999);  // played before, now stopped: the row after
  EXPECT_EQ(decks_.At(kRight).Current(), Row(kRight, 1));
  EXPECT_TRUE(decks_.At(kRight).Ticks());
  decks_.Stop(kRight);
  lists_.selected[1] = 0;  // a selected row comes first
  decks_.EarlyStartStep(kLeft, 7999);
  EXPECT_EQ(decks_.At(kRight).Current(), Row(kRight, 0));
  lists_.selected[1] = -1;

  // The right deck wakes a left deck that never played; a fade-in of 0 never does.
  decks_.EarlyStartStep(kRight, 100);
  EXPECT_EQ(decks_.At(kLeft).Current(), nullptr);
  Fade(kLeft, true).length = 5000;
  decks_.EarlyStartStep(kRight, 4999);
  EXPECT_EQ(decks_.At(kLeft).Current(), Row(kLeft, 0));
}

// The range a curve takes within one tick either side of a position: the fade is
// computed from the position of the last tick, on a table of 101 points.
template <typename Curve>
std::pair<double, double> WithinOneTick(Curve curve, long position) {
  double lo = 2, hi = -1;
  for (long p = position - 100; p <= position + 100; p += 5) {
    lo = std::min(lo, curve(p));
    hi = std::max(hi, curve(p));
  }
  return {lo - 2.0 / 255, hi + 2.0 / 255};
}

// Outgoing: one deck, 10 s at 660 Hz, knee fade-out over 5 s. Incoming: the other deck,
// which never played, 440 Hz, linear fade-in over 5 s. Each playlist has a second entry
// that must not start when the outgoing track ends.
void CrossOver(Decks& f, Side outSide) {
  const Side inSide = Other(outSide);
  auto& decks_ = f.decks_;
  auto Fade = [&f](Side side, bool in) -> DeckFade& { return f.Fade(side, in); };
  auto Render = [&f](long ms) { return f.Render(ms); };
  constexpr double kAmplitude = 0.5;  // MakeTone's peak
  MySoundSource* out = f.Add(outSide, f.Tone("out.wav", 10, 660));
  f.Add(outSide, f.Tone("out2.wav", 2, 660));
  MySoundSource* in = f.Add(inSide, f.Tone("in.wav", 12, 440));
  f.Add(inSide, f.Tone("in2.wav", 2, 440));
  decks_.SetAutoCrossfade(true);
  Fade(outSide, false) = {2, 5000, false};
  Fade(inSide, true) = {1, 5000, false};
  Fade(outSide, true) = {0, 0, false};
  Fade(inSide, false) = {0, 0, false};

  auto knee = [](long r) {
    const double x = std::clamp((5000.0 - static_cast<double>(r)) / 5000, 0.0, 1.0);
    return x <= 0.5 ? 1 - 1.5 * x : 0.5 * (1 - x);
  };
  auto linear = [](long t) { return std::clamp(static_cast<double>(t) / 5000, 0.0, 1.0); };

  ASSERT_TRUE(decks_.Play(outSide, out));
  long startedAtRemaining = -1;
  double maxStep = 0;
  float previous = 0;
  bool bothRunningSeen = false;
  for (int block = 0; block < 125; ++block) {
    SCOPED_TRACE(block);
    // The volumes now set were computed from these positions.
    const bool outPlays = out->IsPlaying();
    const bool inPlays = decks_.At(inSide).Voice() == in && in->IsPlaying();
    const long outRemaining = out->GetLength() - out->GetTime();
    const long inTime = inPlays ? in->GetTime() : 0;

    const std::vector<float> mix = Render(100);
    const bool inPlaysAfter = decks_.At(inSide).Voice() == in && in->IsPlaying();
    for (std::size_t i = 0; i < mix.size(); i += 2) {
      maxStep = std::max(maxStep, static_cast<double>(std::fabs(mix[i] - previous)));
      previous = mix[i];
    }
    const double outLevel = ToneAmplitude(mix, 660) / kAmplitude;
    const double inLevel = ToneAmplitude(mix, 440) / kAmplitude;

    // A block in which a track starts or ends holds it only in part: not measured. The
    // output lags the mixer by the limiter's 2 ms, so the first block is partial too.
    if (block == 0) continue;
    if (outPlays && outRemaining >= 100) {
      const auto [lo, hi] = WithinOneTick(knee, outRemaining);
      EXPECT_GE(outLevel, lo) << "outgoing, " << outRemaining << " ms left";
      EXPECT_LE(outLevel, hi) << "outgoing, " << outRemaining << " ms left";
    } else if (!outPlays) {
      EXPECT_LT(outLevel, 0.005) << "nothing of the outgoing deck after its end";
    }
    if (inPlays) {
      const auto [lo, hi] = WithinOneTick(linear, inTime);
      EXPECT_GE(inLevel, lo) << "incoming at " << inTime << " ms";
      EXPECT_LE(inLevel, hi) << "incoming at " << inTime << " ms";
    } else if (!inPlaysAfter) {
      EXPECT_LT(inLevel, 0.005) << "incoming before its start";
    }
    // What the outgoing track had left when the incoming one started.
    if (!inPlays && inPlaysAfter) {
      startedAtRemaining = out->GetLength() - out->GetTime() + in->GetTime();
    }
    bothRunningSeen |= Fade(outSide, false).active && Fade(inSide, true).active;
  }
  // The incoming track started at the first tick with less than its fade-in left.
  EXPECT_LT(startedAtRemaining, 5000);
  EXPECT_GE(startedAtRemaining, 4850);
  EXPECT_TRUE(bothRunningSeen);
  // The outgoing track ended and nothing else started: the incoming one plays on.
  EXPECT_FALSE(out->IsPlaying());
  EXPECT_FALSE(decks_.At(outSide).Ticks());
  EXPECT_EQ(decks_.At(outSide).Current(), out);
  EXPECT_EQ(decks_.At(inSide).Voice(), in);
  EXPECT_TRUE(in->IsPlaying());
  EXPECT_FALSE(Fade(inSide, true).active);  // its fade is over
  // No jump larger than the two tones can make between two samples.
  EXPECT_LT(maxStep, kAmplitude * 2 * M_PI * (440 + 660) / 44100 + 0.01);
}

TEST_F(DeckFades, TwoPlaylistsCrossOverAlongTheirCurves) {
  {
    SCOPED_TRACE("from the right deck to a left deck that never played");
    CrossOver(*this, kRight);
  }
  decks_.Stop(kLeft);
  Render(100);  // its stop ramp
  ClearRows(0);
  ClearRows(1);
  SCOPED_TRACE("from the left deck to a right deck that never played");
  CrossOver(*this, kLeft);
}

// Level in dB of one side over a 10 ms window starting at frame `from`.
double WindowDb(const std::vector<float>& mix, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < from + 441; ++i) sum += mix[2 * i] * mix[2 * i];
  return 10 * std::log10(sum / 441 + 1e-20);
}

TEST_F(DeckFades, AFadeScalesTheDeckLevelWithNoStepAtItsEdges) {
  // Deck volume 128: every fade rises to the deck's level and falls from it, and between
  // the fades the deck plays at that level. Fades 3 s in and out of a 9 s tone.
  const std::string path = Tone("level.wav", 9);
  decks_.SetAutoCrossfade(true);
  decks_.At(kLeft).SetVolume(128);
  const double deckDb = 20 * std::log10(0.5 / std::sqrt(2.0) * 128 / 255);
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    Add(kLeft, path);
    Fade(kLeft, true) = {type, 3000, false};
    Fade(kLeft, false) = {type, 3000, false};
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, type)));
    const std::vector<float> mix = Render(9000);
    // Around the end of the fade-in (3 s) and the start of the fade-out (6 s): adjacent
    // 10 ms windows differ by at most 1 dB, and the deck's level holds between them.
    for (double edge : {3.0, 6.0}) {
      SCOPED_TRACE(edge);
      const auto at = static_cast<std::size_t>(edge * 44100);
      for (std::size_t from = at - 13230; from < at + 13230; from += 441) {
        ASSERT_LE(std::fabs(WindowDb(mix, from + 441) - WindowDb(mix, from)), 1.0) << from;
      }
    }
    for (std::size_t from = 3 * 44100 + 4410; from < 6 * 44100 - 4410; from += 441) {
      ASSERT_NEAR(WindowDb(mix, from), deckDb, 0.2) << from;
    }
    // A curved fade begins in silence and ends there.
    if (type != 0) {
      // After the output limiter's 2 ms look-ahead, which still holds the last run.
      EXPECT_LT(WindowDb(mix, 441), deckDb - 30);
      EXPECT_LT(WindowDb(mix, static_cast<std::size_t>(8.98 * 44100)), deckDb - 20);
    }
    decks_.Stop(kLeft);
  }
}

// A deck ticks about twice a second while nothing moves with time, and every 100 ms from
// a second before its fade-out to the end; a seek into the fade-out is followed at once.
TEST_F(DeckFades, TicksAreSparseBetweenFadesAndASeekIsFollowedAtOnce) {
  Add(kLeft, Tone("long.wav", 24));
  decks_.SetAutoCrossfade(true);
  Fade(kLeft, false) = {1, 4000, false};
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(500);
  const int before = Ticks(kLeft);
  Render(10000);  // 0.5 s to 10.5 s: read-outs only
  EXPECT_LE(Ticks(kLeft) - before, 22);
  EXPECT_GE(Ticks(kLeft) - before, 10);  // each new second is shown
  EXPECT_EQ(events_.readouts[0].elapsed, "00:10");

  // To 21 s, 3 s before the end, inside the linear fade-out of 4 s. The next planned tick
  // may be most of a second away; the fade must not wait for it.
  ASSERT_TRUE(decks_.Seek(kLeft, 21000));
  Render(150);
  const std::vector<float> mix = Render(100);
  EXPECT_NEAR(ToneAmplitude(mix, 440) / 0.5, 0.71, 0.04);  // 2.85 to 2.75 s left
  const int fading = Ticks(kLeft);
  Render(2000);
  EXPECT_GE(Ticks(kLeft) - fading, 19);  // the fade steps every 100 ms
}

// Tracks shorter than the fades (jingles) end before their deck's next tick while the
// other deck's early start is already under way: every row that loses its track loses
// the playing look, whichever path started the deck again.
TEST_F(DeckFades, JinglesShorterThanTheFadesLeaveNoRowMarked) {
  const std::string jingle = Tone("jingle.wav", 0.5);
  for (int i = 0; i < 6; ++i) {
    Add(kLeft, jingle);
    Add(kRight, jingle);
  }
  for (Side side : {kLeft, kRight}) {
    Fade(side, true).length = 1000;
    Fade(side, false).length = 1000;
  }
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  for (int block = 0; block < 100 && (decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks());
       ++block) {
    Render(100);
    for (Side side : {kLeft, kRight}) {
      for (const auto& [row, on] : events_.marked[Index(side)]) {
        MySoundSource* track = Row(side, row);
        // A track that ended keeps its look only until its deck's next tick.
        EXPECT_TRUE(track->IsPlaying() || track == decks_.At(kLeft).Voice() ||
                    track == decks_.At(kRight).Voice())
            << "row " << row << " of the " << (side == kLeft ? "left" : "right")
            << " playlist is marked, block " << block;
      }
    }
  }
  EXPECT_FALSE(decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks()) << "the mix ran to its end";
  EXPECT_TRUE(events_.marked[0].empty() && events_.marked[1].empty())
      << events_.marked[0].size() + events_.marked[1].size() << " rows still marked";
}

}  // namespace
}  // namespace deckstest
