// SPDX-License-Identifier: GPL-3.0-or-later
// The watchdog of an automatic mix: a track whose file went, one that is silent, one cut
// short and an output that stops each end as failed with why, and the mix goes on within
// the set time; the user's stop, a stop-after mark and the end of the playlists still end
// it. Rows that cannot be played are passed over until their file is back.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "decks/watchdog.h"
#include "decks_fixture.h"
#include "history/history_files.h"
#include "history/play_log.h"

namespace deckstest {
namespace {

constexpr int kLimitMs = 2000;

TEST(WatchdogRules, AStopIsAnEndWithinTheToleranceOfTheLength) {
  const struct {
    long at, length;
    bool early;
  } cases[] = {
      {0, 0, false},            // length not known: any stop is an end
      {239000, 240000, false},  // 1 s short of 4:00: within 3%
      {232900, 240000, false},  // 7.1 s short: still within 3% (7.2 s)
      {232700, 240000, true},   // 7.3 s short
      {8100, 10000, false},     // a short track: 2 s at least
      {7900, 10000, true},      //
      {62000, 220000, true},    // cut at 1:02 of 3:40
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at << " of " << c.length);
    EXPECT_EQ(StoppedEarly(c.at, c.length), c.early);
  }
  EXPECT_EQ(EndedEarlyReason(62400, 220000), "ended early at 1:02 of 3:40");
  EXPECT_EQ(SilenceReason(5000), "no sound for 5 s");
  EXPECT_EQ(SilenceReason(2500), "no sound for 2.5 s");
}

TEST(WatchdogRules, SilenceCountsFromTheLastSoundAndAStallIsReportedOnce) {
  Watchdog dog;
  dog.SetLimit(5000);
  auto look = [&dog](long now, long position, long quiet) {
    const DeckSound decks[2] = {{true, position, quiet}, {}};
    return dog.Look(now, decks);
  };
  dog.Started(0);
  // Plays with a 4.9 s pause in the middle: nothing to do.
  EXPECT_EQ(look(1000, 1000, 0), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(5900, 5900, 4900), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(6000, 6000, 0), Watchdog::Verdict::kFine);
  // Moves on without a sound for 5 s.
  EXPECT_EQ(look(10900, 10900, 4900), Watchdog::Verdict::kFine);
  EXPECT_EQ(dog.DueInMs(10900), 100);
  EXPECT_EQ(look(11000, 11000, 5000), Watchdog::Verdict::kSilent);

  // A new track that stands still: one stall, and none again until it has moved.
  dog.Started(20000);
  EXPECT_EQ(look(20000, 0, 0), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(24900, 0, 0), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(25000, 0, 0), Watchdog::Verdict::kStalled);
  dog.Started(25000);
  EXPECT_EQ(look(40000, 0, 0), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(40100, 100, 0), Watchdog::Verdict::kFine);
  EXPECT_EQ(look(45100, 100, 0), Watchdog::Verdict::kStalled);

  // Nothing plays: the watch rests, and a stopped mix is never reported.
  const DeckSound none[2] = {};
  EXPECT_EQ(dog.Look(60000, none), Watchdog::Verdict::kFine);
  EXPECT_EQ(dog.DueInMs(60000), -1);
}

TEST(WatchdogRules, AStoredLimitIsKeptWithinTheRange) {
  EXPECT_EQ(SilenceLimitFromStore(-1), kDefaultSilenceLimitMs);  // none stored
  EXPECT_EQ(SilenceLimitFromStore(0), 2000);
  EXPECT_EQ(SilenceLimitFromStore(12), 12000);
  EXPECT_EQ(SilenceLimitFromStore(100000), 60000);
}

class WatchdogMix : public Decks {
 public:
  void SetUp() override {
    Decks::SetUp();
    events_.onStart = [this](const PlayStart& start) {
      log_.Started(start);
      startedAt_.push_back(Now());
    };
    events_.onEnd = [this](const PlayEnd& end) { log_.Ended(end); };
    decks_.SetSilenceLimit(kLimitMs);
    decks_.SetAutoCrossfade(true);
  }
  // 8 s of digital silence.
  std::string Silent() {
    testsupport::ToneSpec silent;
    silent.seconds = 8;
    silent.amplitude = 0;
    return Make("silent.wav", silent);
  }
  // Renders until `name` has started or `ms` have passed; the time it started, or -1.
  long RenderUntilStart(const std::string& name, long ms, bool sound = true) {
    for (long done = 0; done < ms; done += 100) {
      for (std::size_t i = 0; i < events_.reports.size(); ++i) {
        const std::string& r = events_.reports[i];
        if (r.rfind("start", 0) == 0 && r.size() > name.size() &&
            r.compare(r.size() - name.size(), name.size(), name) == 0)
          return StartTime(i);
      }
      Render(100, sound);
    }
    return -1;
  }
  long StartTime(std::size_t report) const {
    std::size_t starts = 0;
    for (std::size_t i = 0; i < report; ++i) starts += events_.reports[i].rfind("start", 0) == 0;
    return startedAt_[starts];
  }
  // What the day's history says about how each play of `path` ended.
  std::vector<std::string> EndsInHistory(const std::string& path) const {
    std::vector<std::string> ends;
    for (const std::string& day : history::HistoryDays(folder_)) {
      for (const auto& row : history::ReadHistoryDay(day, folder_))
        if (row[history::kPath] == path) ends.push_back(row[history::kEnded]);
    }
    return ends;
  }
  bool Reported(const std::string& line) const {
    return std::find(events_.reports.begin(), events_.reports.end(), line) != events_.reports.end();
  }

  std::string folder_ = dir_.File("history");
  history::HistoryWriter writer_{folder_};
  history::PlayLog log_{writer_, loudness_};
  std::vector<long> startedAt_;
};

// Each cause: the failing track is queued on the right deck after a short one on the left,
// and a good track waits on the left; the mix reaches it within the limit.
TEST_F(WatchdogMix, EachFailureEndsItsPlayWithWhyAndTheMixGoesOnInTime) {
  const struct Case {
    const char* what;
    // Makes the failing track (the right deck's row) and returns its path.
    std::string (*make)(WatchdogMix&);
    // Breaks it once it is queued; null when the file is made bad to begin with.
    void (*breakIt)(WatchdogMix&, const std::string&);
    bool sound;  // the output keeps going
    std::string ended;
    long withinMs;  // from the start of the failing track to the next start: its sound, if
                    // any, and then no more than the limit
  } cases[] = {
      {"deleted while queued", [](WatchdogMix& t) { return t.Tone("gone.wav", 4); },
       [](WatchdogMix&, const std::string& path) { std::filesystem::remove(path); }, true,
       "failed: file not found", 300},
      {"a named pipe in its place", [](WatchdogMix& t) { return t.Tone("pipe.wav", 4); },
       [](WatchdogMix&, const std::string& path) {
         std::filesystem::remove(path);
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       },
       true, "failed: a named pipe, not a file", 300},
      {"a device in its place", [](WatchdogMix& t) { return t.Tone("device.wav", 4); },
       [](WatchdogMix&, const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink("/dev/null", path);
       },
       true, "failed: a device, not a file", 300},
      {"silent only, not measured", [](WatchdogMix& t) { return t.Silent(); }, nullptr, true,
       "failed: no sound for 2 s", kLimitMs + 200},
      {"truncated while queued", [](WatchdogMix& t) { return t.Tone("cut.wav", 6); },
       [](WatchdogMix&, const std::string& path) {
         std::filesystem::resize_file(path, 44100 * 4 * 3 / 2);  // about 1.5 s of the 6
       },
       true, "failed: ended early at 0:01 of 0:06", 1500 + kLimitMs},
      {"not audio at all",
       [](WatchdogMix& t) {
         const std::string path = t.dir_.File("junk.wav");
         std::ofstream(path) << "RIFF but nothing after it";
         return path;
       },
       nullptr, true, "failed: could not be decoded", 300},
      {"the sound output stops", [](WatchdogMix& t) { return t.Tone("held.wav", 6); }, nullptr,
       false, "failed: sound output stopped", kLimitMs + 200},
  };
  const std::string opener = Tone("opener.wav", 0.5), after = Tone("after.wav", 3, 660);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRows(0);
    ClearRows(1);
    events_.reports.clear();
    startedAt_.clear();
    const std::string path = c.make(*this);
    Add(kLeft, opener);
    Add(kLeft, after);
    Add(kRight, path);
    if (c.breakIt) c.breakIt(*this, path);
    watch_.outputStopped = !c.sound;
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    const long failingStart = RenderUntilStart(path.substr(path.rfind('/') + 1), 2000);
    const long next = RenderUntilStart("after.wav", 10000, c.sound);
    watch_.outputStopped = false;
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
    ASSERT_GE(next, 0) << "the mix did not go on";
    EXPECT_LE(next - failingStart, c.withinMs);
    EXPECT_EQ(EndsInHistory(path), std::vector<std::string>{c.ended});
  }
}

TEST_F(WatchdogMix, AQuietStretchShorterThanTheLimitIsNotAFailure) {
  // 1 s of tone, 1.8 s of silence, 1 s of tone.
  testsupport::ToneSpec first;
  first.seconds = 1;
  first.trailSilence = 1.8;
  const std::string a = Make("a.wav", first), b = Tone("b.wav", 1);
  const std::string gap = dir_.File("gap.wav");
  ASSERT_TRUE(testsupport::RunQuiet(
      "ffmpeg -nostdin -y -i " + testsupport::ShellQuote(a) + " -i " + testsupport::ShellQuote(b) +
      " -filter_complex concat=n=2:v=0:a=1 " + testsupport::ShellQuote(gap)));
  Add(kLeft, gap);
  Add(kRight, Tone("next.wav", 1, 660));
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  const long next = RenderUntilStart("next.wav", 6000);
  EXPECT_NEAR(next, 3800, 200);
  EXPECT_EQ(EndsInHistory(gap), std::vector<std::string>{"to its end"});
}

TEST_F(WatchdogMix, AMeasuredSilentTrackIsSkippedOnceAtItsStart) {
  const std::string quiet = Silent();
  analysis::LevelSettings levels;
  levels.matchLevels = true;
  decks_.SetLevels(levels);
  const std::string a = Tone("a.wav", 0.5), b = Tone("b.wav", 1);
  for (const std::string& path : {a, b, quiet}) loudness_.Measure(path);
  Add(kLeft, a);
  Add(kLeft, b);
  Add(kRight, quiet);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  const long next = RenderUntilStart("b.wav", 3000);
  ASSERT_GE(next, 0);
  EXPECT_LE(next, 800);
  EXPECT_EQ(EndsInHistory(quiet), std::vector<std::string>{"failed: no sound in the file"});
}

TEST_F(WatchdogMix, AMixThatWasEndedStaysEnded) {
  const std::string quiet = Silent();
  const struct Case {
    const char* what;
    void (*setUp)(WatchdogMix&);  // after the silent track started on the left
    bool queued;                  // a track waits on the right
    std::size_t reports;          // its start, and its end when it was stopped
  } cases[] = {
      {"stopped by hand", [](WatchdogMix& t) { t.decks_.Stop(kLeft); }, true, 2},
      {"marked to stop after it",
       [](WatchdogMix& t) { t.decks_.SetStopAfter(t.Row(kLeft, 0), true); }, true, 1},
      {"the last track", [](WatchdogMix&) {}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRows(0);
    ClearRows(1);
    events_.reports.clear();
    Add(kLeft, quiet);
    if (c.queued) Add(kRight, Tone("next.wav", 1));
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    Render(500);
    c.setUp(*this);
    const int ticks = Ticks(kLeft);
    Render(3 * kLimitMs);
    EXPECT_FALSE(decks_.At(kRight).Plays());
    EXPECT_EQ(events_.reports.size(), c.reports);
    // A silence left alone is not looked at again and again.
    EXPECT_LT(Ticks(kLeft) - ticks, 3 * kLimitMs / 100);
    decks_.Stop(kLeft);
  }
}

// Player mode plays its list on by itself, so it is watched as an automatic mix is; a
// mixer without automatic crossfade goes on only by hand and is left alone.
TEST_F(WatchdogMix, PlayerModeIsWatchedAndAHandMixIsNot) {
  const std::string quiet = Silent(), next = Tone("next.wav", 1);
  const struct {
    const char* what;
    bool mixer;
    std::vector<std::string> ended;
  } cases[] = {
      {"player mode", false, {"failed: no sound for 2 s"}},
      {"mixer, no automatic crossfade", true, {"stopped"}},  // by the test
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRows(0);
    events_.reports.clear();
    startedAt_.clear();
    decks_.SetAutoCrossfade(false);
    decks_.SetMixerMode(c.mixer);
    Add(kLeft, quiet);
    Add(kLeft, next);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    const long started = RenderUntilStart("next.wav", 3 * kLimitMs);
    decks_.Stop(kLeft);
    EXPECT_EQ(started >= 0, !c.mixer);
    if (started >= 0) {
      EXPECT_LE(started, kLimitMs + 300);
    }
    EXPECT_EQ(EndsInHistory(quiet), c.ended);
    std::filesystem::remove_all(folder_);
  }
}

TEST_F(WatchdogMix, AStoppedOutputFailsOneTrackNotTheWholeList) {
  const std::string a = Tone("a.wav", 6), b = Tone("b.wav", 3, 660), c = Tone("c.wav", 3);
  Add(kLeft, a);
  Add(kRight, b);
  Add(kLeft, c);
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(1000);
  watch_.outputStopped = true;
  Render(5 * kLimitMs, false);
  watch_.outputStopped = false;
  Render(500);
  EXPECT_EQ(events_.reports, (std::vector<std::string>{"start L by hand a.wav",
                                                       "end L failed: sound output stopped a.wav",
                                                       "start R automatic b.wav"}));
  EXPECT_TRUE(decks_.At(kRight).Plays());
  EXPECT_NEAR(Row(kRight, 0)->GetTime(), 500, 150);  // b plays from its start
}

TEST_F(WatchdogMix, AnUnplayableRowIsPassedOverUntilItsFileIsBack) {
  // The file goes after its row was opened, or was already gone when the row was added
  // (a drive not mounted yet when the list was loaded).
  for (const bool goneFirst : {false, true}) {
    SCOPED_TRACE(goneFirst ? "gone when added" : "gone after it was added");
    ClearRows(0);
    events_.reports.clear();
    events_.unplayable[0].clear();
    const std::string a = Tone("a.wav", 0.3), x = Tone("x.wav", 0.3, 660);
    if (goneFirst) std::filesystem::rename(x, x + ".away");
    Add(kLeft, a);
    Add(kLeft, x);
    Add(kLeft, Tone("c.wav", 0.3));
    if (!goneFirst) std::filesystem::rename(x, x + ".away");
    decks_.SetLoop(true);
    auto plays = [this](const std::string& name) {
      int n = 0;
      for (const std::string& r : events_.reports) n += r == "start L automatic " + name;
      return n;
    };
    const long begun = Now();
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    // Two rounds: x fails once and is then passed over.
    while (plays("c.wav") < 2 && Now() < begun + 10000) Render(100);
    EXPECT_EQ(plays("x.wav"), 1);
    EXPECT_TRUE(Reported("end L failed: file not found x.wav"));
    EXPECT_EQ(events_.unplayable[0], std::set<int>{1});
    // a again, by hand: x and c lie ahead, and x takes no time in when the list runs out.
    decks_.SetLoop(false);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    EXPECT_EQ(events_.runOut.unknown[0], 0);
    EXPECT_NEAR(events_.runOut.endsInMs[0], 600, 100);
    decks_.SetLoop(true);
    // Back in its place: played again the next time round, and the mark goes.
    std::filesystem::rename(x + ".away", x);
    while (plays("c.wav") < 3 && Now() < begun + 20000) Render(100);
    EXPECT_EQ(plays("x.wav"), 2);
    EXPECT_TRUE(Reported("end L to its end x.wav"));
    EXPECT_TRUE(events_.unplayable[0].empty());
    decks_.Stop(kLeft);
  }
}

}  // namespace
}  // namespace deckstest
