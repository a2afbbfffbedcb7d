// SPDX-License-Identifier: GPL-3.0-or-later
// The mix's policy over a fake sound port: tracks are numbers (a position that moves on
// with the clock, a length, a volume), so what the mix decides and the state it says it
// is in can be followed step by step without decoding anything.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_source.h"
#include "decks/auto_mix.h"
#include "decks_fixture.h"
#include "rules/files/file_stamp.h"

namespace deckstest {
namespace {

class FakePort : public SoundPort {
 public:
  struct Track {
    bool playing = false;
    long position = 0;
    long length = 0;
    int volume = -1;
  };
  bool Start(MySoundSource* track, long fromMs) override {
    Track& t = tracks[track];
    t.playing = true;
    t.position = fromMs;
    return true;
  }
  void Halt(MySoundSource* track) override { tracks[track].playing = false; }
  bool Sounds(MySoundSource* track) override {
    return track && tracks.count(track) && tracks[track].playing;
  }
  long PositionMs(MySoundSource* track) override { return tracks[track].position; }
  long LengthMs(MySoundSource* track) override { return tracks[track].length; }
  bool IsStream(const MySoundSource* track) const override { return track != nullptr; }
  bool SeekTo(MySoundSource* track, long ms) override {
    tracks[track].position = ms;
    return true;
  }
  void SetVolume(MySoundSource* track, int volume) override { tracks[track].volume = volume; }
  void SetLevel(MySoundSource*, float) override {}
  bool AwaitLevel(MySoundSource*, int) override { return false; }
  long QuietMs(MySoundSource*) override { return 0; }
  void PauseAll(bool on) override { paused = on; }
  // The engine refuses every queue: hand-overs without fades start at the tick.
  bool QueueAfter(MySoundSource*, MySoundSource*, int64_t, int, int64_t) override { return false; }
  bool QueueBegun(MySoundSource*) override { return false; }
  bool Queued(MySoundSource*) override { return false; }

  // `ms` pass: what plays moves on, and stops at its end.
  void Pass(long ms) {
    if (paused) return;
    for (auto& [source, t] : tracks) {
      if (!t.playing) continue;
      t.position += ms;
      if (t.position >= t.length) {
        t.position = t.length;
        t.playing = false;
      }
    }
  }
  std::map<MySoundSource*, Track> tracks;
  bool paused = false;
};

class MixPolicy : public ::testing::Test {
 public:
  MixPolicy() {
    events_.now = &now_;
    watch_.now = &now_;
    mix_.SetWatch(watch_);
    analysis::LevelSettings levels;
    levels.matchLevels = false;
    levels.mixPoint = analysis::MixPoint::kEnd;
    mix_.SetLevels(levels);
  }
  ~MixPolicy() override {
    for (auto& list : lists_.rows) {
      for (auto& entry : list) mix_.EntryGoes(entry.get(), nullptr);
    }
  }
  // An entry that is never opened: the port says how long it is.
  MySoundSource* Add(Side side, const std::string& name, long lengthMs) {
    auto& list = lists_.rows[Index(side)];
    list.push_back(std::make_unique<MySoundSource>("/nonexistent/" + name,
                                                   static_cast<int>(list.size()), true,
                                                   MySoundSource::Opening::Later));
    port_.tracks[list.back().get()].length = lengthMs;
    return list.back().get();
  }
  // Straight fades of `ms` on both decks.
  void Fades(int ms) {
    for (Side side : {kLeft, kRight}) {
      for (bool in : {true, false}) mix_.At(side).Fade(in) = {1, ms, false};
    }
  }
  // Runs the clock in 10 ms steps, ticking each deck when its armed delay has passed.
  void Run(long ms) {
    for (const long end = now_ + ms; now_ < end;) {
      now_ += 10;
      port_.Pass(10);
      for (Side side : {kLeft, kRight}) {
        const int i = Index(side);
        if (!clock_.armed[i]) continue;
        if (clock_.arms[i] != seen_[i]) {
          seen_[i] = clock_.arms[i];
          due_[i] = now_ - 10 + (clock_.delay[i] + 9) / 10 * 10;
        }
        if (due_[i] > now_) continue;
        clock_.armed[i] = false;
        mix_.Tick(side);
      }
    }
  }
  std::string State() const {
    const ::MixState state = mix_.State();
    std::string text = MixPhaseName(state.phase);
    if (state.phase == MixPhase::kIdle || state.phase == MixPhase::kEnded) return text;
    text += std::string(" ") + (state.from == kLeft ? "L" : "R");
    if (state.phase == MixPhase::kHandingOver) text += state.to == kLeft ? ">L" : ">R";
    return text;
  }

  long now_ = 0;
  long due_[2] = {0, 0};
  unsigned seen_[2] = {0, 0};
  FakePort port_;
  FakeClock clock_;
  FakeWatch watch_;
  FakePlaylists lists_;
  FakeLoudness loudness_;
  RecordedEvents events_;
  AutoMix mix_{clock_, lists_, loudness_, events_, port_};
};

// An automatic crossfade over three tracks: each state the mix goes through, in order,
// with the moments it changes, the starts and ends it reports, and the fades it applies.
TEST_F(MixPolicy, AnAutomaticCrossfadeGoesThroughItsStatesInTurn) {
  MySoundSource* a = Add(kLeft, "a.wav", 10000);
  MySoundSource* b = Add(kRight, "b.wav", 10000);
  Add(kLeft, "c.wav", 6000);
  Fades(2000);
  mix_.SetAutoCrossfade(true);
  EXPECT_EQ(State(), "idle");
  ASSERT_TRUE(mix_.Play(kLeft, a));

  std::vector<std::pair<long, std::string>> changes{{0, State()}};
  int quietestA = 255;
  bool bRoseFromSilence = false;
  while (now_ < 40000) {
    Run(10);
    if (State() != changes.back().second) changes.emplace_back(now_, State());
    if (port_.tracks[a].playing) quietestA = std::min(quietestA, port_.tracks[a].volume);
    if (port_.tracks[b].playing && port_.tracks[b].position < 200)
      bRoseFromSilence = bRoseFromSilence || port_.tracks[b].volume < 30;
  }
  // B starts once less than its 2 s fade-in remains of A; C likewise 2 s before B's end;
  // after C nothing follows. Ticks land within 100 ms of each moment.
  std::vector<std::string> states;
  for (const auto& [at, state] : changes) states.push_back(state);
  EXPECT_EQ(states, (std::vector<std::string>{"playing L", "handing over L>R", "playing R",
                                              "handing over R>L", "playing L", "ended"}));
  ASSERT_EQ(changes.size(), 6u);
  EXPECT_NEAR(changes[1].first, 8000, 100);
  EXPECT_NEAR(changes[2].first, 10000, 100);
  EXPECT_NEAR(changes[3].first, 16000, 100);
  EXPECT_NEAR(changes[4].first, 18000, 100);
  EXPECT_NEAR(changes[5].first, 22000, 100);
  EXPECT_EQ(events_.reports,
            (std::vector<std::string>{"start L by hand a.wav", "start R automatic b.wav",
                                      "end L to its end a.wav", "start L automatic c.wav",
                                      "end R to its end b.wav", "end L to its end c.wav"}));
  EXPECT_LT(quietestA, 30) << "A faded out under B";
  EXPECT_TRUE(bRoseFromSilence) << "B faded in";
  EXPECT_FALSE(mix_.At(kLeft).Ticks());
  EXPECT_FALSE(mix_.At(kRight).Ticks());

  // Any start leaves the end behind; a stop by hand leaves the mix idle.
  ASSERT_TRUE(mix_.Play(kRight, b));
  EXPECT_EQ(State(), "playing R");
  mix_.SetPaused(true);
  EXPECT_EQ(State(), "paused R");
  EXPECT_TRUE(port_.paused);
  mix_.Stop(kRight);
  EXPECT_EQ(State(), "idle");
  EXPECT_FALSE(port_.paused) << "the pause ends with the last deck it held";
}

// "Fade now" without automatic crossfade hands over while the outgoing track fades out,
// and the crossfader goes to the incoming deck; a track ending then leaves the mix idle.
TEST_F(MixPolicy, FadeNowHandsOverForTheFadeOutOnly) {
  MySoundSource* a = Add(kLeft, "a.wav", 60000);
  Add(kRight, "b.wav", 5000);
  Fades(2000);
  mix_.SetAutoCrossfade(false);
  ASSERT_TRUE(mix_.Play(kLeft, a));
  Run(1000);
  mix_.FadeNow();
  EXPECT_EQ(State(), "handing over L>R");
  EXPECT_EQ(events_.crossfader, mix_.Crossfader().max);
  Run(1900);
  EXPECT_EQ(State(), "handing over L>R");
  Run(200);
  EXPECT_EQ(State(), "playing R");
  EXPECT_FALSE(port_.tracks[a].playing);
  Run(3000);
  EXPECT_EQ(State(), "idle") << "without automatic crossfade nothing follows, and no mix ended";
  EXPECT_EQ(events_.reports,
            (std::vector<std::string>{"start L by hand a.wav", "start R fade now b.wav",
                                      "end L hand-over a.wav", "end R to its end b.wav"}));
}

// A marked track ends the mix: no next track starts, and the mix says it has ended.
TEST_F(MixPolicy, AStopAfterMarkEndsTheMix) {
  MySoundSource* a = Add(kLeft, "a.wav", 3000);
  Add(kRight, "b.wav", 3000);
  mix_.SetAutoCrossfade(true);
  mix_.SetStopAfter(a, true);
  ASSERT_TRUE(mix_.Play(kLeft, a));
  Run(5000);
  EXPECT_EQ(State(), "ended");
  EXPECT_EQ(events_.reports,
            (std::vector<std::string>{"start L by hand a.wav", "end L to its end a.wav"}));
}

// Desktop control shows Next and Previous as the mix would do them: never as possible
// when "fade now" or "previous row" would then do nothing.
TEST_F(MixPolicy, NextAndPreviousArePossibleExactlyWhenTheyGoSomewhere) {
  struct Case {
    const char* what;
    void (*arrange)(MixPolicy& t);
    bool next;
    bool previous;
  };
  const Case cases[] = {
      {"a row after the playing one on each deck",
       [](MixPolicy& t) {
         t.Add(kRight, "r.wav", 60000);
         t.Add(kLeft, "n.wav", 60000);
       },
       true, true},
      {"nothing after it", [](MixPolicy&) {}, false, true},
      {"only an unplayable row after it, its file unchanged since",
       [](MixPolicy& t) {
         MySoundSource* r = t.Add(kRight, "r.wav", 60000);
         r->unplayable = true;
         r->unplayableStamp = FileStamp(r->GetPath());
       },
       false, true},
      {"the playing track moved into the other playlist, below a row there",
       [](MixPolicy& t) {
         t.Add(kRight, "r.wav", 60000);
         t.lists_.MoveAcross(kLeft, 1);
         t.Add(kLeft, "n.wav", 60000);
       },
       true, false},
      {"the right deck's first row took over: previous is the left track it followed",
       [](MixPolicy& t) {
         MySoundSource* r = t.Add(kRight, "r.wav", 60000);
         ASSERT_TRUE(t.mix_.Play(kRight, r));
       },
       false, true},
  };
  // Each case twice: once for next, once for previous.
  for (const Case& c : cases) {
    for (bool next : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (next ? ", next" : ", previous"));
      for (auto& list : lists_.rows) {
        for (auto& entry : list) mix_.EntryGoes(entry.get(), nullptr);
        list.clear();
      }
      Add(kLeft, "p.wav", 60000);
      MySoundSource* playing = Add(kLeft, "a.wav", 60000);
      ASSERT_TRUE(mix_.Play(kLeft, playing));
      c.arrange(*this);
      Run(100);
      EXPECT_EQ(next ? mix_.CanGoNext() : mix_.CanGoPrevious(), next ? c.next : c.previous);
      const std::size_t before = events_.reports.size();
      if (next) mix_.FadeNow();
      else mix_.PlayPreviousRow();
      EXPECT_EQ(events_.reports.size() > before, next ? c.next : c.previous) << "a track started";
    }
  }
}

}  // namespace
}  // namespace deckstest
