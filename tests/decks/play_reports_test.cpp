// SPDX-License-Identifier: GPL-3.0-or-later
// Each play is reported once as begun and once as ended, with how.
#include <fstream>
#include <string>
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

using Reports = std::vector<std::string>;

// Drives the two decks through mixes and compares the start and end lines the fixture collects in
// events_.reports with the lines expected. A test adds rows, begins a play, lets time pass with
// Render where it needs to, then reads the reports. The decks and reports belong to the fixture,
// so a test that runs several cases must clear the reports and stop both decks between them.
class PlayReports : public Decks {};

TEST_F(PlayReports, AnAutomaticMixReportsEachPlayOnceInOrder) {
  const std::string a = Tone("a.wav", 0.5), b = Tone("b.wav", 0.5, 660);
  for (int i = 0; i < 3; ++i) {
    Add(kLeft, a);
    Add(kRight, b);
  }
  for (Side side : {kLeft, kRight}) {
    Fade(side, true).length = 200;
    Fade(side, false).length = 200;
  }
  decks_.SetAutoCrossfade(true);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  // Six 500 ms tracks with five overlaps of 200 ms take about 2 s; the bound of 100 steps, 10 s,
  // only keeps a mix that never ends from hanging the test.
  for (int i = 0; i < 100 && (decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks()); ++i)
    Render(100);

  ASSERT_EQ(events_.reports.size(), 12u);
  // Counted per deck because the fades overlap: one deck may start before the other's end is
  // reported. On one deck the count may only go 0, 1, 0, so a doubled start or an end without a
  // start fails.
  int open[2] = {0, 0};
  for (std::size_t i = 0; i < events_.reports.size(); ++i) {
    const std::string& line = events_.reports[i];
    SCOPED_TRACE(line);
    const int side = line.find(" L ") != std::string::npos ? 0 : 1;
    if (line.rfind("start", 0) == 0) {
      EXPECT_EQ(open[side]++, 0) << "a deck began a play before its last one ended";
      EXPECT_NE(line.find(i == 0 ? "by hand" : "automatic"), std::string::npos);
    } else {
      EXPECT_EQ(--open[side], 0);
      EXPECT_NE(line.find("to its end"), std::string::npos);
    }
  }
  for (long heard : events_.heardMs) EXPECT_NEAR(heard, 500, 30);
}

TEST_F(PlayReports, StopsCutsAndFailuresSayHowThePlayEnded) {
  // At 10 s no track can run out during a case, so each end comes from the act or from the closing
  // stops.
  Add(kLeft, Tone("a.wav", 10));
  Add(kLeft, Tone("b.wav", 10));
  Add(kRight, Tone("c.wav", 10, 660));
  const struct Case {
    const char* what;
    void (*act)(PlayReports&);
    Reports expected;
  } cases[] = {
      // each case's plays end stopped when it is over
      {"stop by hand",
       [](PlayReports& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         t.Render(300);
         t.decks_.Stop(kLeft);
       },
       {"start L by hand a.wav", "end L stopped a.wav"}},
      {"another track on the same deck",
       [](PlayReports& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         t.decks_.Play(kLeft, t.Row(kLeft, 1));
       },
       {"start L by hand a.wav", "end L stopped a.wav", "start L by hand b.wav",
        "end L stopped b.wav"}},
      {"fade now with no fade-out is a cut",
       [](PlayReports& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         t.decks_.FadeNow();
       },
       {"start L by hand a.wav", "start R fade now c.wav", "end L hand-over a.wav",
        "end R stopped c.wav"}},
      {"desktop control's fade now is desktop control's",
       [](PlayReports& t) {
         t.decks_.Play(kLeft, t.Row(kLeft, 0));
         // Set after a.wav was started, so that play stays "by hand" and only the start made by
         // FadeNow carries the desktop origin.
         const AutoMix::StartOrigin origin(t.decks_, StartedBy::kDesktop);
         t.decks_.FadeNow();
       },
       // The right deck's track has played: the left deck goes on, its track cut.
       {"start L by hand a.wav", "end L hand-over a.wav", "start L desktop control b.wav",
        "end L stopped b.wav"}},
      {"its row removed",
       [](PlayReports& t) {
         t.decks_.Play(kRight, t.Row(kRight, 0));
         t.decks_.EntryGoes(t.Row(kRight, 0), nullptr);
       },
       {"start R by hand c.wav", "end R stopped c.wav"}},
  };
  // The order of the cases matters: the fourth relies on c.wav having been played in the third.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events_.reports.clear();
    c.act(*this);
    // These stops supply the last "stopped" line of cases that leave a track playing. After "stop
    // by hand" the deck is already stopped, and a second end line would fail the comparison.
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
    EXPECT_EQ(events_.reports, c.expected);
  }
}

TEST_F(PlayReports, AFileThatCannotBePlayedEndsAsFailedOnce) {
  const std::string bad = dir_.File("bad.mp3");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // row is added.
  std::ofstream(bad) << "not audio at all\n";
  Add(kLeft, bad);
  Add(kLeft, Tone("a.wav", 10));
  decks_.SetAutoCrossfade(true);
  // Play returns false, yet the attempt still counts as a play with its own start and end.
  EXPECT_FALSE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(200);  // the deck's tick moves on to the next row
  ASSERT_GE(events_.reports.size(), 3u);
  EXPECT_EQ(events_.reports[0], "start L by hand bad.mp3");
  EXPECT_EQ(events_.reports[1], "end L failed: could not be decoded bad.mp3");
  // A start in third place also shows that the failure was not reported twice.
  EXPECT_EQ(events_.reports[2], "start L automatic a.wav");
}

}  // namespace
}  // namespace deckstest
