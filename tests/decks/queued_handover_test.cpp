// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-overs with no fades: the next track follows the last frame of the one before, and
// the decks still report each change once, as a start does; a change to the rows or modes
// before the hand-over is followed.
#include <cmath>
#include <string>
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

using Reports = std::vector<std::string>;

// From the mix's first sound to its last: how long, and the longest silence within.
struct Sounding {
  long frames = 0;
  long longestSilence = 0;
};
Sounding Measure(const std::vector<float>& mix) {
  const long frames = static_cast<long>(mix.size() / 2);
  auto silent = [&](long i) {
    return std::fabs(mix[2 * i]) < 1e-4f && std::fabs(mix[2 * i + 1]) < 1e-4f;
  };
  long first = 0, last = frames - 1;
  while (first < frames && silent(first)) ++first;
  while (last > first && silent(last)) --last;
  Sounding result;
  result.frames = last - first + 1;
  long run = 0;
  for (long i = first; i <= last; ++i) {
    run = silent(i) ? run + 1 : 0;
    result.longestSilence = std::max(result.longestSilence, run);
  }
  return result;
}

class QueuedHandover : public Decks {
 public:
  // Plays on until both decks have stopped, in steps of 10 ms, each deck's tick firing
  // kLateMs after it was due, as a busy GUI's timer does; returns the mix.
  std::vector<float> PlayOut() {
    constexpr long kLateMs = 30;
    std::vector<float> mix;
    long now = 0, due[2] = {0, 0};
    unsigned seen[2] = {0, 0};
    for (int step = 0; step < 2000 && (decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks());
         ++step) {
      std::vector<float> part(441 * 2);
      zarbel::audio::RenderOffline(part.data(), 441);
      mix.insert(mix.end(), part.begin(), part.end());
      now += 10;
      for (Side side : {kLeft, kRight}) {
        const int i = Index(side);
        if (!clock_.armed[i]) continue;
        if (clock_.arms[i] != seen[i]) {
          seen[i] = clock_.arms[i];
          due[i] = now + clock_.delay[i] + kLateMs;
        }
        if (due[i] > now) continue;
        clock_.armed[i] = false;
        decks_.Tick(side);
        const char* phase = MixPhaseName(decks_.State().phase);
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
      }
    }
    return mix;
  }
  // The mix's states after each tick, each change once.
  std::vector<std::string> phases;
};

TEST_F(QueuedHandover, AnAutomaticMixWithoutFadesHasNoGapAndReportsEachChangeOnce) {
  const struct Case {
    const char* what;
    bool mixer;
    bool silenceAware;
    const char* first;  // the first track's file
  } cases[] = {{"two decks, to each file's end", true, false, "a.wav"},
               {"two decks, to each last sound", true, true, "a.wav"},
               {"player mode", false, false, "a.wav"},
               // Its decoder gives silent padding after the reported length.
               {"an AAC file, to its last sound", true, true, "a.m4a"}};
  const std::string b = Tone("b.wav", 0.7, 660), c = Tone("c.wav", 0.9, 550);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string a = Tone(k.first, 1.2);
    ClearRows(0);
    ClearRows(1);
    events_.reports.clear();
    phases.clear();
    const Side second = k.mixer ? kRight : kLeft;
    Add(kLeft, a);
    Add(second, b);
    Add(kLeft, c);
    analysis::LevelSettings levels;
    levels.matchLevels = false;
    levels.mixPoint = k.silenceAware ? analysis::MixPoint::kLastSound : analysis::MixPoint::kEnd;
    decks_.SetLevels(levels);
    for (const std::string& path : {a, b, c}) loudness_.Measure(path);
    decks_.SetMixerMode(k.mixer);
    decks_.SetAutoCrossfade(true);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));

    const Sounding sounding = Measure(PlayOut());
    // A sine starts at 0: one frame of it may be silent. Nothing is left out either.
    EXPECT_LE(sounding.longestSilence, 1);
    EXPECT_NEAR(sounding.frames, 44100 * 2.8, 220);
    const std::string s = RecordedEvents::SideName(second);
    const std::string l = "L";
    const std::string first = k.first;
    const Reports expected = {"start L by hand " + first,        "end L to its end " + first,
                              "start " + s + " automatic b.wav", "end " + s + " to its end b.wav",
                              "start " + l + " automatic c.wav", "end L to its end c.wav"};
    EXPECT_EQ(events_.reports, expected);
    // Each successor waits in the engine from the first tick of its predecessor; the last
    // track has none, and the mix ends with it.
    EXPECT_EQ(phases,
              (std::vector<std::string>{"queued", "playing", "queued", "playing", "ended"}));
    EXPECT_TRUE(events_.marked[0].empty() && events_.marked[1].empty());
    EXPECT_EQ(events_.shownTrack[0], nullptr);
  }
}

// What follows the playing track changes while its successor is queued: the queue follows.
TEST_F(QueuedHandover, AChangeBeforeTheHandOverIsFollowed) {
  const std::string a = Tone("a.wav", 1.5), b = Tone("b.wav", 0.5, 660);
  const std::string c = Tone("c.wav", 0.5, 550);
  const struct Case {
    const char* what;
    void (*change)(QueuedHandover&);
    Reports after;  // the reports after the first start
    bool noGap;
  } cases[] = {
      {"the queued row removed",
       [](QueuedHandover& t) {
         t.decks_.EntryGoes(t.Row(kRight, 0), nullptr);
         t.lists_.rows[1].erase(t.lists_.rows[1].begin());
         t.lists_.Renumber();
       },
       {"end L to its end a.wav", "start R automatic c.wav", "end R to its end c.wav"},
       true},
      {"the playing track marked to end the mix",
       [](QueuedHandover& t) { t.decks_.SetStopAfter(t.Row(kLeft, 0), true); },
       {"end L to its end a.wav"},
       false},
      {"automatic crossfade switched off",
       [](QueuedHandover& t) { t.decks_.SetAutoCrossfade(false); },
       {"end L to its end a.wav"},
       false},
      // The next track starts early, under the end of this one.
      {"a fade-in set on the next deck",
       [](QueuedHandover& t) { t.Fade(kRight, true).length = 300; },
       {"start R automatic b.wav", "end L to its end a.wav", "end R to its end b.wav",
        "start R automatic c.wav", "end R to its end c.wav"},
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ClearRows(0);
    ClearRows(1);
    Fade(kRight, true).length = 0;
    events_.reports.clear();
    Add(kLeft, a);
    Add(kRight, b);
    Add(kRight, c);
    decks_.SetAutoCrossfade(true);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    Render(500);
    ASSERT_TRUE(Row(kRight, 0)->HasChannel()) << "queued ahead of the hand-over";
    EXPECT_FALSE(Row(kRight, 0)->IsPlaying()) << "not heard before the hand-over";
    EXPECT_EQ(decks_.At(kRight).Voice(), nullptr);
    k.change(*this);
    Render(200);

    const std::vector<float> mix = PlayOut();
    Reports expected = {"start L by hand a.wav"};
    expected.insert(expected.end(), k.after.begin(), k.after.end());
    EXPECT_EQ(events_.reports, expected);
    if (k.noGap) {
      EXPECT_LE(Measure(mix).longestSilence, 1);
    }
  }
}

}  // namespace
}  // namespace deckstest
