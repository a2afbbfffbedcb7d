// SPDX-License-Identifier: GPL-3.0-or-later
// An evening of automatic crossfade compressed: every play the decks report becomes one
// line of the day's history, saying how it started and ended.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "decks_fixture.h"
#include "history/history_files.h"
#include "history/play_log.h"
#include "rules/loudness/loudness_rules.h"
#include "support/test_songs.h"

namespace deckstest {
namespace {

class HistoryOfPlays : public Decks {
 public:
  void SetUp() override {
    Decks::SetUp();
    events_.onStart = [this](const PlayStart& start) { log_.Started(start); };
    events_.onLevel = [this](const PlayLevel& level) { log_.LevelSet(level); };
    events_.onEnd = [this](const PlayEnd& end) { log_.Ended(end); };
  }
  // The words of a report after its side and before its file: "end L to its end a.wav"
  // gives "to its end".
  static std::string How(const std::string& report) {
    const std::size_t from = report.find(' ', report.find(' ') + 1) + 1;
    return report.substr(from, report.rfind(' ') - from);
  }
  std::vector<history::HistoryRow> Rows() const {
    std::vector<history::HistoryRow> rows;
    for (const std::string& day : history::HistoryDays(folder_)) {
      for (auto& row : history::ReadHistoryDay(day, folder_)) rows.push_back(row);
    }
    return rows;
  }

  std::string folder_ = dir_.File("history");
  history::HistoryWriter writer_{folder_};
  history::PlayLog log_{writer_, loudness_};
};

TEST_F(HistoryOfPlays, FiftyShortTracksWriteOneLinePerPlayWithHowItStartedAndEnded) {
  const std::string a = Tone("a.wav", 0.4), b = Tone("b.wav", 0.4, 660);
  const std::string bad = dir_.File("bad.mp3");
  std::ofstream(bad) << "not audio at all\n";
  loudness_.Measure(a);  // b stays unmeasured
  for (int i = 0; i < 28; ++i) {
    Add(kLeft, i == 20 ? bad : a);
    Add(kRight, b);
  }
  for (Side side : {kLeft, kRight}) {
    Fade(side, true).length = 100;
    Fade(side, false).length = 100;
  }
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(3000);
  // "Fade now" while one deck plays alone, early enough in its track that the hand-over's
  // fade-out ends before the track does (the next track starts 100 ms before each end).
  auto alone = [this] {
    const std::optional<Side> lead = decks_.Leading();
    if (!lead) return false;
    const Side side = *lead;
    return !decks_.At(Other(side)).Plays() && decks_.At(side).Voice()->GetTime() < 250;
  };
  for (int i = 0; i < 100 && !alone(); ++i) Render(10);
  ASSERT_TRUE(alone());
  decks_.FadeNow();
  for (int i = 0; i < 600 && (decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks()); ++i)
    Render(100);
  ASSERT_FALSE(decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks()) << "the mix did not end";
  decks_.Play(kRight, Row(kRight, 0));
  Render(200);
  decks_.Stop(kRight);

  // Each ended play with how it started, as the decks reported them.
  std::vector<std::pair<std::string, std::string>> expected;
  std::string started[2];
  for (const std::string& report : events_.reports) {
    const int side = report.find(" L ") != std::string::npos ? 0 : 1;
    if (report.rfind("start", 0) == 0) started[side] = How(report);
    else expected.emplace_back(started[side], How(report));
  }
  const std::vector<history::HistoryRow> rows = Rows();
  ASSERT_GE(rows.size(), 50u);
  ASSERT_EQ(rows.size(), expected.size());
  int automatic = 0, fadeNow = 0, failed = 0, handOver = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const history::HistoryRow& row = rows[i];
    SCOPED_TRACE(::testing::Message() << i << " " << row[history::kPath]);
    EXPECT_EQ(row[history::kStarted], expected[i].first);
    EXPECT_EQ(row[history::kEnded], expected[i].second);
    const bool isA = row[history::kPath] == a;
    EXPECT_EQ(row[history::kDeck], isA || row[history::kPath] == bad ? "left" : "right");
    EXPECT_EQ(row[history::kLoudness].empty(), !isA);
    automatic += row[history::kStarted] == "automatic";
    fadeNow += row[history::kStarted] == "fade now";
    handOver += row[history::kEnded] == "hand-over";
    failed += row[history::kEnded] == "failed: could not be decoded";
  }
  EXPECT_EQ(rows.front()[history::kStarted], "by hand");
  EXPECT_EQ(rows.back()[history::kStarted], "by hand");
  EXPECT_EQ(rows.back()[history::kEnded], "stopped");
  EXPECT_GE(automatic, 50);
  EXPECT_EQ(fadeNow, 1);
  EXPECT_EQ(handOver, 1);
  EXPECT_EQ(failed, 1);
}

// A track that waits for its measurement is written with the gain it was heard at: the
// measured one when the level arrives during the wait, the one it glided to (and a note
// that it glided) when it arrives after the track began; its loudness either way, also
// when the program closes during the play.
TEST_F(HistoryOfPlays, AColdStartIsWrittenWithTheGainAndLoudnessItWasHeardAt) {
  analysis::LevelSettings levels;
  levels.matchLevels = true;
  decks_.SetLevels(levels);
  testsupport::ToneSpec loud;
  loud.seconds = 6;
  loud.frequency = 400;
  const std::string early = Make("early.wav", loud), late = Make("late.wav", loud);
  Add(kLeft, early);
  Add(kLeft, late);
  loudness_.Measure(early);
  const analysis::Loudness measured = *loudness_.Measured(early);
  char gain[32];
  std::snprintf(gain, sizeof gain, "%.2f",
                analysis::LevelGainDb(measured.loudnessLufs, measured.peakDbfs, levels.targetLufs));
  char loudness[32];
  std::snprintf(loudness, sizeof loudness, "%.1f", measured.loudnessLufs);
  loudness_.known.clear();

  const struct {
    const char* path;
    long waitMs;  // before the measurement arrives; the start waits 1 s at most
    std::string gain;
    bool closes;  // the program closes during the play
  } cases[] = {{early.c_str(), 300, gain, false},
               {late.c_str(), 1300, std::string(gain) + " (glided)", true}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, i)));
    Render(cases[i].waitMs);
    loudness_.Measure(cases[i].path);
    decks_.LevelArrived(cases[i].path);
    Render(3500);
    if (cases[i].closes) {
      log_.EndAll();
      events_.onEnd = nullptr;
    }
    decks_.Stop(kLeft);
  }
  const std::vector<history::HistoryRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(rows[i][history::kGain], cases[i].gain);
    EXPECT_EQ(rows[i][history::kLoudness], loudness);
  }
}

// Every kind of track is written with the seconds it was heard: a module that plays to its
// end too, whose length the engine does not know.
TEST_F(HistoryOfPlays, AModuleHeardToItsEndIsWrittenWithItsSecondsHeard) {
  const std::string song = dir_.File("tune.mod");
  ASSERT_TRUE(testsupport::WriteBytes(song, testsupport::TinyMod(428, 32, 16)));
  Add(kLeft, song);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  for (int i = 0; i < 100 && decks_.At(kLeft).Ticks(); ++i) Render(100);
  ASSERT_FALSE(decks_.At(kLeft).Ticks()) << "the song did not end";
  const std::vector<history::HistoryRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][history::kEnded], "to its end");
  const std::optional<double> heard = history::ParseNumber(rows[0][history::kHeard]);
  ASSERT_TRUE(heard);
  EXPECT_NEAR(*heard, Now() / 1000.0, 0.25) << rows[0][history::kHeard];
  EXPECT_GT(*heard, 1.0);
}

}  // namespace
}  // namespace deckstest
