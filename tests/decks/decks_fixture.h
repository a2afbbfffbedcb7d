// SPDX-License-Identifier: GPL-3.0-or-later
// Both decks without a window: a virtual clock that counts the audio rendered offline,
// two plain playlists, measurements taken on the spot, and a record of what the decks
// report.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/analyser.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "decks/auto_mix.h"
#include "rules/mix/tick_plan.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace deckstest {

inline int Index(Side side) { return side == kLeft ? 0 : 1; }
inline Side Other(Side side) { return side == kLeft ? kRight : kLeft; }

// Ticks fire when the test's clock reaches them.
class FakeClock : public TickClock {
 public:
  void Arm(Side side, int ms) override {
    armed[Index(side)] = true;
    delay[Index(side)] = ms;
    ++arms[Index(side)];
  }
  void Disarm(Side side) override { armed[Index(side)] = false; }
  bool Armed(Side side) const override { return armed[Index(side)]; }

  bool armed[2] = {false, false};
  int delay[2] = {0, 0};
  unsigned arms[2] = {0, 0};
};

// The watchdog's clock is the test's; the sound output stops when the test says so.
class FakeWatch : public MixWatch {
 public:
  long NowMs() const override { return now ? *now : 0; }
  bool OutputStopped() const override { return outputStopped; }
  const long* now = nullptr;
  bool outputStopped = false;
};

// Two playlists of entries opened at once; a selection of at most one row each.
class FakePlaylists : public DeckPlaylists {
 public:
  int Count(Side side) const override { return static_cast<int>(rows[Index(side)].size()); }
  MySoundSource* At(Side side, int row) const override { return rows[Index(side)][row].get(); }
  int FirstSelected(Side side) const override { return selected[Index(side)]; }
  bool Holds(Side side, const MySoundSource* track) const override {
    if (!track) return false;
    const auto& list = rows[Index(side)];
    return track->listIndex >= 0 && track->listIndex < static_cast<int>(list.size()) &&
           list[track->listIndex].get() == track;
  }
  void Settle(MySoundSource*) override {}

  MySoundSource* Add(Side side, const std::string& path) {
    auto& list = rows[Index(side)];
    list.push_back(std::make_unique<MySoundSource>(path, static_cast<int>(list.size()), true));
    return list.back().get();
  }
  // Moves an entry to the end of the other playlist, as "move across" does.
  void MoveAcross(Side from, int row) {
    auto& source = rows[Index(from)];
    auto& target = rows[Index(Other(from))];
    target.push_back(std::move(source[row]));
    source.erase(source.begin() + row);
    Renumber();
  }
  void Renumber() {
    for (auto& list : rows) {
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->listIndex = static_cast<int>(i);
    }
  }

  std::vector<std::unique_ptr<MySoundSource>> rows[2];
  int selected[2] = {-1, -1};
};

// Measurements made when asked for, with the real analyser.
class FakeLoudness : public LoudnessLookup {
 public:
  const analysis::Loudness* Measured(const std::string& path) const override {
    auto found = known.find(path);
    return found == known.end() ? nullptr : &found->second;
  }
  // The decks ask; the test measures (Measure) and reports it (AutoMix::LevelArrived).
  void MeasureFirst(const std::string& path) const override { askedFirst.push_back(path); }
  void Measure(const std::string& path) {
    std::atomic<bool> cancel{false};
    if (auto result = analysis::MeasureItem({path, "", 0}, cancel)) known[path] = *result;
  }
  std::map<std::string, analysis::Loudness> known;
  mutable std::vector<std::string> askedFirst;
};

// What the decks reported, kept as the window would show it.
class RecordedEvents : public DeckEvents {
 public:
  void PlayShown(Side side, bool on) override { playShown[Index(side)] = on; }
  void TrackShown(Side side, MySoundSource* track) override {
    shownTrack[Index(side)] = track;
    ++trackResets[Index(side)];
  }
  void Readout(Side side, const TickReadout& readout) override { readouts[Index(side)] = readout; }
  void FadeShown(Side side, bool fadeIn, int type, bool running) override {
    Picture& picture = pictures[Index(side)][fadeIn ? 0 : 1];
    picture.type = type;
    picture.running = running;
  }
  void RowUnplayable(Side list, int row, bool on) override {
    if (on) unplayable[Index(list)].insert(row);
    else unplayable[Index(list)].erase(row);
  }
  void RowMarked(Side list, int row, bool on) override {
    if (on) marked[Index(list)][row] = true;
    else marked[Index(list)].erase(row);
  }
  void CrossfaderMoved(int value) override { crossfader = value; }
  void Ticked(Side) override {}
  void DesktopChanged() override {}
  void PauseShown(bool paused) override { pauseShown = paused; }
  void RunOutShown(const RunOut& shown) override {
    runOut = shown;
    runOutAt = now ? *now : 0;
  }
  // Each report as a line: "start L by hand a.wav", "end R to its end a.wav 480".
  void PlayStarted(const PlayStart& start) override {
    if (onStart) onStart(start);
    reports.push_back("start " + SideName(start.side) + " " + StartedByName(start.how) + " " +
                      Base(start.track));
  }
  void PlayLevelSet(const PlayLevel& level) override {
    if (onLevel) onLevel(level);
  }
  void PlayEnded(const PlayEnd& end) override {
    if (onEnd) onEnd(end);
    reports.push_back("end " + SideName(end.side) + " " + EndedByName(end.how) +
                      (end.reason.empty() ? "" : ": " + end.reason) + " " + Base(end.track));
    heardMs.push_back(end.heardMs);
  }
  static std::string SideName(Side side) { return side == kLeft ? "L" : "R"; }
  static std::string Base(MySoundSource* track) {
    const std::string path = track->GetPath();
    return path.substr(path.find_last_of('/') + 1);
  }

  // Rows are renumbered by moves: the marks follow them here.
  void MovedAcross(Side from, int row, int newRow) {
    auto& source = marked[Index(from)];
    std::map<int, bool> kept;
    bool moved = false;
    for (const auto& [r, on] : source) {
      if (r == row) moved = true;
      else kept[r > row ? r - 1 : r] = on;
    }
    source = kept;
    if (moved) marked[Index(Other(from))][newRow] = true;
  }

  struct Picture {
    int type = 0;
    bool running = false;
  };
  bool playShown[2] = {false, false};
  MySoundSource* shownTrack[2] = {nullptr, nullptr};
  int trackResets[2] = {0, 0};
  TickReadout readouts[2] = {ReadoutAt(0, 0), ReadoutAt(0, 0)};
  Picture pictures[2][2];
  std::map<int, bool> marked[2];
  std::set<int> unplayable[2];
  int crossfader = 0;
  bool pauseShown = false;
  RunOut runOut;
  long runOutAt = 0;          // the clock when it was reported
  const long* now = nullptr;  // the test's clock
  std::vector<std::string> reports;
  std::vector<long> heardMs;
  // Whoever else hears the reports (the history).
  std::function<void(const PlayStart&)> onStart;
  std::function<void(const PlayLevel&)> onLevel;
  std::function<void(const PlayEnd&)> onEnd;
};

// Tests reach the fixture from tables of lambdas: all of it is public.
class Decks : public ::testing::Test {
 public:
  Decks() {
    events_.now = &now_;
    watch_.now = &now_;
    decks_.SetWatch(watch_);
  }
  void SetUp() override {
    zarbel::audio::UseOfflineOutput(true);
    ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
    // The curves are measured at each file's own level, from the file's end.
    analysis::LevelSettings levels;
    levels.matchLevels = false;
    levels.mixPoint = analysis::MixPoint::kEnd;
    decks_.SetLevels(levels);
  }
  void TearDown() override {
    ClearRows(0);
    ClearRows(1);
    FSOUND_Close();
    zarbel::audio::UseOfflineOutput(false);
  }

  // A sine tone; the test fails when ffmpeg cannot make it.
  std::string Tone(const std::string& name, double seconds, double frequency = 440) {
    testsupport::ToneSpec tone;
    tone.seconds = seconds;
    tone.frequency = frequency;
    return Make(name, tone);
  }
  std::string Make(const std::string& name, const testsupport::ToneSpec& spec) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(testsupport::MakeTone(path, spec)) << path;
    return path;
  }
  MySoundSource* Add(Side side, const std::string& path) { return lists_.Add(side, path); }
  // Removes every row of a list (0 left, 1 right) as the window does: the decks hear of each
  // entry before it goes.
  void ClearRows(int list) {
    for (auto& entry : lists_.rows[list]) decks_.EntryGoes(entry.get(), nullptr);
    lists_.rows[list].clear();
  }
  MySoundSource* Row(Side side, int row) { return lists_.At(side, row); }
  DeckFade& Fade(Side side, bool fadeIn) { return decks_.At(side).Fade(fadeIn); }

  // `ms` of output (a multiple of 10), ticking each running deck whenever the delay its
  // last tick asked for has passed, as its timer would, on a clock that counts the audio
  // rendered; returns the mix. Without `sound` the output has stopped: the time passes and
  // the decks tick, but nothing is mixed.
  std::vector<float> Render(long ms, bool sound = true) {
    std::vector<float> all;
    const long end = now_ + ms;
    while (now_ < end) {
      long next = end;
      for (Side side : {kLeft, kRight}) {
        if (clock_.Armed(side)) next = std::min(next, std::max(Due(side), now_));
      }
      if (next > now_ && !sound) {
        now_ = next;
      } else if (next > now_) {
        const std::size_t frames = static_cast<std::size_t>(next - now_) * 441 / 10;
        std::vector<float> mix(frames * 2);
        zarbel::audio::RenderOffline(mix.data(), frames);
        all.insert(all.end(), mix.begin(), mix.end());
        now_ = next;
      }
      for (Side side : {kLeft, kRight}) {
        if (clock_.Armed(side) && Due(side) <= now_) {
          clock_.armed[Index(side)] = false;  // fired
          const unsigned before = clock_.arms[Index(side)];
          decks_.Tick(side);
          ++ticks_[Index(side)];
          if (decks_.At(side).Ticks() && clock_.arms[Index(side)] == before) {
            ADD_FAILURE() << "a tick left its deck playing with no next tick";
            return all;
          }
        }
      }
    }
    return all;
  }
  int Ticks(Side side) const { return ticks_[Index(side)]; }
  // The clock: ms of audio rendered so far.
  long Now() const { return now_; }

  testsupport::TempDir dir_;
  FakeClock clock_;
  FakeWatch watch_;
  FakePlaylists lists_;
  FakeLoudness loudness_;
  RecordedEvents events_;
  AutoMix decks_{clock_, lists_, loudness_, events_};

 private:
  // When the deck's armed tick fires: a new arming counts from the clock's present, and
  // the delay is rounded up to the 10 ms steps the clock takes.
  long Due(Side side) {
    const int i = Index(side);
    if (clock_.arms[i] != seen_[i]) {
      seen_[i] = clock_.arms[i];
      due_[i] = now_ + (clock_.delay[i] + 9) / 10 * 10;
    }
    return due_[i];
  }
  long now_ = 0;  // ms of audio rendered
  long due_[2] = {0, 0};
  unsigned seen_[2] = {0, 0};
  int ticks_[2] = {0, 0};
};

// Amplitude of one frequency in the left channel of a stretch that holds a whole number
// of its periods (so two such tones do not leak into each other).
inline double ToneAmplitude(const std::vector<float>& mix, double hz) {
  return testsupport::ToneAmplitude(mix, 0, static_cast<long>(mix.size() / 2), hz);
}

}  // namespace deckstest
