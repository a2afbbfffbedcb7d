// SPDX-License-Identifier: GPL-3.0-or-later
// Level matching and the silence-aware hand-over, heard through the decks in an offline
// render, with each track measured before it plays.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "decks_fixture.h"
#include "support/test_songs.h"

namespace deckstest {
namespace {

using testsupport::TonePart;

double Db(double ratio) { return 20 * std::log10(ratio); }

// Runs of one tone in a mix: 10 ms windows above -70 dBFS, told apart by their pitch
// (windows with more than 5 upward zero crossings, 550 Hz and above, are "high").
struct SoundRun {
  bool high;
  double startS, endS, rmsDb;
};
std::vector<SoundRun> SoundRuns(const std::vector<float>& mix) {
  const std::size_t window = 441;
  std::vector<int> kind;  // 0 quiet, 1 low, 2 high
  for (std::size_t at = 0; at + window <= mix.size() / 2; at += window) {
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = at; i < at + window; ++i) {
      sum += mix[2 * i] * mix[2 * i];
      if (i > at && mix[2 * (i - 1)] < 0 && mix[2 * i] >= 0) ++crossings;
    }
    const bool sound = std::sqrt(sum / window) > std::pow(10.0, -70.0 / 20);
    kind.push_back(!sound ? 0 : crossings > 5 ? 2 : 1);
  }
  std::vector<SoundRun> runs;
  for (std::size_t i = 0; i < kind.size();) {
    std::size_t j = i;
    while (j < kind.size() && kind[j] == kind[i]) ++j;
    if (kind[i] != 0 && j - i > 2) {
      // The level of the middle half of the run, away from its edges.
      const std::size_t from = (i + (j - i) / 4) * window, to = (j - (j - i) / 4) * window;
      double sum = 0;
      for (std::size_t k = from; k < to; ++k) sum += mix[2 * k] * mix[2 * k];
      runs.push_back({kind[i] == 2, i * 0.01, j * 0.01, Db(std::sqrt(sum / (to - from)))});
    }
    i = j;
  }
  return runs;
}

// Integrated loudness of interleaved stereo.
double Lufs(const std::vector<float>& stereo) {
  ebur128_state* meter = ebur128_init(2, 44100, EBUR128_MODE_I);
  ebur128_add_frames_float(meter, stereo.data(), stereo.size() / 2);
  double lufs = 0;
  ebur128_loudness_global(meter, &lufs);
  ebur128_destroy(&meter);
  return lufs;
}

class LevelMatching : public Decks {
 protected:
  void Levels(bool on) {
    analysis::LevelSettings levels;
    levels.matchLevels = on;
    levels.mixPoint = on ? analysis::MixPoint::kLastSound : analysis::MixPoint::kEnd;
    decks_.SetLevels(levels);
  }
  MySoundSource* AddMeasured(Side side, const std::string& path) {
    loudness_.Measure(path);
    return Add(side, path);
  }
};

TEST_F(LevelMatching, AutomaticCrossfadeMatchesLevelsAndSkipsTheSilenceBetweenTracks) {
  struct Case {
    bool on;
    double levelDifference, gapS, gapTolerance;
  } cases[] = {
      {true, 0, 0.15, 0.15},    // bodies within 1 dB, under 0.3 s apart
      {false, 24, 8.05, 0.25},  // each at its own level, both silences heard
  };
  const std::string loud = Make("loud.wav", TonePart(-6, 440, 0, 3, 6));
  const std::string quiet = Make("quiet.wav", TonePart(-30, 660, 2, 3, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on ? "switches on" : "switches off");
    ClearRows(0);
    ClearRows(1);
    Levels(c.on);
    // Outgoing on the right deck: loud, 6 s of silence after it. Incoming on the left
    // deck: quiet, 2 s of silence before it. Fade lengths stay at 0.
    AddMeasured(kRight, loud);
    AddMeasured(kLeft, quiet);
    decks_.SetAutoCrossfade(true);
    decks_.SetSilenceLimit(20000);  // the 8 s without sound are heard in full

    ASSERT_TRUE(decks_.Play(kRight, Row(kRight, 0)));
    const std::vector<SoundRun> runs = SoundRuns(Render(c.on ? 8000 : 15000));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].high);
    EXPECT_TRUE(runs[1].high);
    EXPECT_NEAR(runs[0].endS - runs[0].startS, 3, 0.05);
    EXPECT_NEAR(runs[1].endS - runs[1].startS, 3, 0.05);
    EXPECT_NEAR(runs[1].startS - runs[0].endS, c.gapS, c.gapTolerance);
    EXPECT_NEAR(runs[0].rmsDb - runs[1].rmsDb, c.levelDifference, 1);
    if (c.on) {
      EXPECT_NEAR(runs[1].rmsDb, -18 - 3 + 0.7, 1) << "both at the target";
    }
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
  }
}

TEST_F(LevelMatching, MidiModuleAndMp3ComeOutAtOneLevel) {
  Levels(true);
  const std::string midi = dir_.File("two.mid"), mod = dir_.File("tiny.mod");
  ASSERT_TRUE(testsupport::WriteBytes(midi, testsupport::TwoFluteNotes()));
  ASSERT_TRUE(testsupport::WriteBytes(mod, testsupport::TinyMod(428, 32, 24)));
  const std::string mp3 = Make("quiet.mp3", [] {
    testsupport::ToneSpec spec = TonePart(-42, 550, 0, 3, 0);
    spec.extraArgs = "-b:a 192k";
    return spec;
  }());
  double lowest = 0, highest = -100;
  for (const std::string& path : {midi, mod, mp3}) {
    AddMeasured(kLeft, path);
    const analysis::Loudness* known = loudness_.Measured(path);
    ASSERT_NE(known, nullptr) << path;
    lowest = std::min(lowest, known->loudnessLufs);
    highest = std::max(highest, known->loudnessLufs);
  }
  EXPECT_GT(highest - lowest, 15) << "the three are far apart as they are";

  // Played in turn on the left deck (the right one has nothing); each stretch is filed
  // under the track then playing.
  decks_.SetAutoCrossfade(true);
  std::map<const MySoundSource*, std::vector<float>> heard;
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  for (int block = 0; block < 120; ++block) {
    const std::vector<float> mix = Render(100);
    if (const MySoundSource* current = decks_.At(kLeft).Current()) {
      std::vector<float>& to = heard[current];
      to.insert(to.end(), mix.begin(), mix.end());
    }
  }
  ASSERT_EQ(heard.size(), 3u);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(Lufs(heard[Row(kLeft, row)]), -18, 2);
  }
}

TEST_F(LevelMatching, SilentTrackIsSkippedByAutomaticStartsOnly) {
  Levels(true);
  AddMeasured(kLeft, Make("silent.wav", TonePart(-200, 440, 0, 2, 0)));
  AddMeasured(kLeft, Make("tone.wav", TonePart(-20, 440, 1, 2, 0)));
  ASSERT_TRUE(loudness_.Measured(Row(kLeft, 0)->GetPath())->silent);
  decks_.SetAutoCrossfade(true);

  EXPECT_FALSE(decks_.Play(kLeft, Row(kLeft, 0), true));
  EXPECT_EQ(decks_.At(kLeft).Current(), Row(kLeft, 0));
  decks_.Tick(kLeft);  // the deck moves on as from a track that cannot be played
  EXPECT_EQ(decks_.At(kLeft).Current(), Row(kLeft, 1));
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
  EXPECT_NEAR(Row(kLeft, 1)->GetTime(), 1000, 30) << "started at its first sound";

  decks_.Stop(kLeft);
  EXPECT_TRUE(decks_.Play(kLeft, Row(kLeft, 0))) << "played by hand all the same";
  EXPECT_TRUE(decks_.Play(kLeft, Row(kLeft, 1)));
  EXPECT_EQ(Row(kLeft, 1)->GetTime(), 0) << "a manual Play starts at 0";
}

// Level in dB of the left side over the 10 ms window starting at `seconds`.
double WindowDb(const std::vector<float>& mix, double seconds) {
  const auto from = static_cast<std::size_t>(seconds * 44100);
  double sum = 0;
  for (std::size_t i = from; i < from + 441; ++i) sum += mix[2 * i] * mix[2 * i];
  return 10 * std::log10(sum / 441 + 1e-20);
}

// A track that is not measured when it starts is measured first, with the tracks next in
// line; its start waits for the measurement and plays at its level from the first sample.
// When the measurement is later than the wait, it starts at the provisional gain and
// glides to its level without a step.
TEST_F(LevelMatching, AnUnmeasuredTrackWaitsForItsLevelOrGlidesToIt) {
  Levels(true);
  const testsupport::ToneSpec loud = TonePart(-4, 400, 0, 6, 0);  // 4 periods in 10 ms
  const std::string early = Make("early.wav", loud), late = Make("late.wav", loud);
  Add(kLeft, early);
  Add(kLeft, late);
  Add(kRight, Tone("right.wav", 1));
  loudness_.Measure(early);
  const double gainDb = analysis::LevelGainDb(loudness_.Measured(early)->loudnessLufs,
                                              loudness_.Measured(early)->peakDbfs, -18);
  loudness_.known.clear();

  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  EXPECT_EQ(loudness_.askedFirst, (std::vector<std::string>{early, late, dir_.File("right.wav")}))
      << "the track first, then the next on each deck";
  EXPECT_LT(WindowDb(Render(300), 0.25), -100) << "waits for its level";
  loudness_.Measure(early);
  decks_.LevelArrived(early);
  std::vector<float> mix = Render(1000);
  const double matched = WindowDb(mix, 0.5);
  EXPECT_NEAR(WindowDb(mix, 0.003), matched, 0.5) << "its first window at its level";
  EXPECT_NEAR(Row(kLeft, 0)->GetTime(), 1000, 30) << "from its first sample";

  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 1)));
  mix = Render(1300);
  EXPECT_LT(WindowDb(mix, 0.95), -100) << "the wait lasts a second";
  const double provisional = 20 * std::log10(analysis::ProvisionalGain(analysis::LevelSettings{}));
  EXPECT_NEAR(WindowDb(mix, 1.2), matched - gainDb + provisional, 0.2)
      << "then it starts all the same";
  loudness_.Measure(late);
  decks_.LevelArrived(late);
  mix = Render(3500);
  double widest = 0;
  for (double t = 0.01; t < 3.4; t += 0.01)
    widest = std::max(widest, std::fabs(WindowDb(mix, t) - WindowDb(mix, t - 0.01)));
  EXPECT_LT(widest, 0.1) << "a glide without steps";
  EXPECT_NEAR(WindowDb(mix, 3.3), matched, 0.2);
}

}  // namespace
}  // namespace deckstest
