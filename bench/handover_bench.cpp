// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-overs without fades through a real output, driven by bench/handover_gaps.sh:
//   handover_bench make FOLDER COUNT   writes COUNT tones of mixed formats (WAV, FLAC, MP3,
//                                      Opus, M4A, MIDI, module), each with sound from its
//                                      first to its last sample, each at its own pitch,
//                                      4 s long (longer than the queue's lead)
//   handover_bench play FOLDER COUNT   plays them as an automatic mix with fades of 0 on
//                                      both decks, with the silence-aware hand-over (songs
//                                      play to their end: a MIDI file's ring-out ends in
//                                      silence of its own), ticking the decks from a timer
//                                      loop as the window does; prints each start
//   handover_bench gaps RAW COUNT      prints each silence and overlap between the first
//                                      and last sound of a recording of COUNT tracks, then
//                                      the median and the worst over the COUNT - 1 changes
// A recording is signed 16-bit little-endian stereo at 44 100 Hz (parec's s16le).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyser.h"
#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "decks/auto_mix.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kKinds[] = {"wav", "flac", "mp3", "opus", "m4a", "wma", "mid", "mod"};
constexpr int kKindCount = 8;
constexpr double kAmplitude = 0.4;

std::string NameOf(const std::string& folder, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "/%02d.%s", i, kKinds[i % kKindCount]);
  return folder + name;
}

double PitchOf(int i) { return 300.0 + 60.0 * i; }

bool Make(const std::string& folder, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string path = NameOf(folder, i);
    const std::string kind = kKinds[i % kKindCount];
    bool made = false;
    if (kind == "mid") {
      // A held note: a flute whose pitch is this track's own, for 4 s.
      const int key = static_cast<int>(std::lround(69 + 12 * std::log2(PitchOf(i) / 440.0)));
      testsupport::MidiTrack track;
      track.Program(0, 0, 73).NoteOn(0, 0, key, 110).NoteOff(3840, 0, key).End(0);
      made = testsupport::WriteBytes(path, testsupport::MidiFile({track}, 480));
    } else if (kind == "mod") {
      // One looping sine sample; the pattern lasts 34 rows (4.08 s).
      made = testsupport::WriteBytes(path, testsupport::TinyMod(214 + 10 * i, 32, 34));
    } else {
      testsupport::ToneSpec tone;
      tone.seconds = 4;
      tone.frequency = PitchOf(i);
      tone.amplitude = kAmplitude;
      made = testsupport::MakeTone(path, tone);
    }
    if (!made) {
      std::fprintf(stderr, "could not make %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

// The decks' timers: each tick fires when it is due, from the loop in Play.
class LoopClock : public TickClock {
 public:
  void Arm(Side side, int ms) override {
    due[side - 1] = Clock::now() + std::chrono::milliseconds(ms);
    armed[side - 1] = true;
  }
  void Disarm(Side side) override { armed[side - 1] = false; }
  bool Armed(Side side) const override { return armed[side - 1]; }
  Clock::time_point due[2];
  bool armed[2] = {false, false};
};

class Rows : public DeckPlaylists {
 public:
  int Count(Side side) const override { return static_cast<int>(rows[side - 1].size()); }
  MySoundSource* At(Side side, int row) const override { return rows[side - 1][row].get(); }
  int FirstSelected(Side) const override { return -1; }
  bool Holds(Side side, const MySoundSource* track) const override {
    const auto& list = rows[side - 1];
    return track && track->listIndex >= 0 && track->listIndex < static_cast<int>(list.size()) &&
           list[track->listIndex].get() == track;
  }
  void Settle(MySoundSource*) override {}
  std::vector<std::unique_ptr<MySoundSource>> rows[2];
};

// Every track measured before the mix begins.
class MeasuredFirst : public LoudnessLookup {
 public:
  const analysis::Loudness* Measured(const std::string& path) const override {
    auto found = known.find(path);
    return found == known.end() ? nullptr : &found->second;
  }
  void MeasureFirst(const std::string&) const override {}
  void Measure(const std::string& path) {
    std::atomic<bool> cancel{false};
    if (auto result = analysis::MeasureItem({path, "", 0}, cancel)) known[path] = *result;
  }
  std::map<std::string, analysis::Loudness> known;
};

class Printed : public DeckEvents {
 public:
  void PlayShown(Side, bool) override {}
  void TrackShown(Side, MySoundSource*) override {}
  void Readout(Side, const TickReadout&) override {}
  void FadeShown(Side, bool, int, bool) override {}
  void RowMarked(Side, int, bool) override {}
  void CrossfaderMoved(int) override {}
  void Ticked(Side) override {}
  void DesktopChanged() override {}
  void PauseShown(bool) override {}
  void RunOutShown(const RunOut&) override {}
  void PlayStarted(const PlayStart& start) override {
    const double s = std::chrono::duration<double>(Clock::now() - begun).count();
    std::printf("%.3f start %s %s\n", s, start.side == kLeft ? "L" : "R",
                start.track->GetPath().c_str());
    std::fflush(stdout);
  }
  Clock::time_point begun = Clock::now();
};

int Play(const std::string& folder, int count) {
  if (!FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS)) {
    std::fprintf(stderr, "no output\n");
    return 1;
  }
  LoopClock clock;
  Rows rows;
  MeasuredFirst loudness;
  for (int i = 0; i < count; ++i) loudness.Measure(NameOf(folder, i));
  Printed events;
  {
    AutoMix decks(clock, rows, loudness, events);
    analysis::LevelSettings levels;
    levels.matchLevels = false;
    levels.mixPoint = analysis::MixPoint::kLastSound;
    decks.SetLevels(levels);
    for (int i = 0; i < count; ++i) {
      auto& list = rows.rows[i % 2];
      list.push_back(
          std::make_unique<MySoundSource>(NameOf(folder, i), static_cast<int>(list.size()), false));
    }
    decks.SetAutoCrossfade(true);
    decks.Play(kLeft, rows.rows[0][0].get());
    while (decks.At(kLeft).Ticks() || decks.At(kRight).Ticks()) {
      Clock::time_point next = Clock::now() + std::chrono::milliseconds(50);
      for (Side side : {kLeft, kRight}) {
        if (clock.armed[side - 1]) next = std::min(next, clock.due[side - 1]);
      }
      std::this_thread::sleep_until(next);
      for (Side side : {kLeft, kRight}) {
        if (clock.armed[side - 1] && clock.due[side - 1] <= Clock::now()) {
          clock.armed[side - 1] = false;
          decks.Tick(side);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto& list : rows.rows) {
      for (auto& entry : list) decks.EntryGoes(entry.get(), nullptr);
    }
  }
  rows.rows[0].clear();
  rows.rows[1].clear();
  FSOUND_Close();
  return 0;
}

// The tones sound from their first sample to their last, so any silent frame between the
// mix's first and last sound belongs to a change; and none is louder than kAmplitude (with
// a lossy codec's overshoot), so a frame well above it holds two tracks at once.
int Gaps(const std::string& raw, int count) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<short> s(bytes.size() / 2);
  std::copy_n(reinterpret_cast<const short*>(bytes.data()), s.size(), s.data());
  const long frames = static_cast<long>(s.size() / 2);
  auto silent = [&](long i) { return s[2 * i] == 0 && s[2 * i + 1] == 0; };
  const short overlapLevel = static_cast<short>(32767 * (kAmplitude + 0.15));
  auto loud = [&](long i) {
    return std::abs(s[2 * i]) > overlapLevel || std::abs(s[2 * i + 1]) > overlapLevel;
  };
  long first = 0, last = frames - 1;
  while (first < frames && silent(first)) ++first;
  while (last > first && silent(last)) --last;
  // Silences of 1 ms or more (shorter ones are a quiet wave passing through 0, as in a MIDI
  // note's release), and loud stretches.
  std::vector<double> gaps, overlaps;
  long run = 0, over = 0;
  for (long i = first; i <= last + 1; ++i) {
    if (i <= last && silent(i)) {
      ++run;
    } else {
      if (run >= 44) {
        gaps.push_back(run * 1000.0 / 44100);
        std::printf("silence of %.2f ms at %.3f s\n", gaps.back(), (i - run) / 44100.0);
      }
      run = 0;
    }
    if (i <= last && loud(i)) {
      ++over;
    } else if (over > 0) {
      overlaps.push_back(over * 1000.0 / 44100);
      std::printf("overlap of %.2f ms at %.3f s\n", overlaps.back(), (i - over) / 44100.0);
      over = 0;
    }
  }
  const long changes = count - 1;
  // A change without a silence (or an overlap) counts as 0 ms.
  auto summary = [changes](std::vector<double> v) {
    std::sort(v.begin(), v.end(), std::greater<double>());
    v.resize(static_cast<std::size_t>(std::max<long>(changes, static_cast<long>(v.size()))), 0.0);
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    char text[96];
    std::snprintf(text, sizeof text, "median %.2f ms, worst %.2f ms", sorted[sorted.size() / 2],
                  sorted.back());
    return std::string(text);
  };
  std::printf("%.1f s of sound, %ld changes: %zu silences (%s); %zu overlaps (%s)\n",
              (last - first + 1) / 44100.0, changes, gaps.size(), summary(gaps).c_str(),
              overlaps.size(), summary(overlaps).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 4 && mode == "make") return Make(argv[2], std::atoi(argv[3])) ? 0 : 1;
  if (argc == 4 && mode == "play") return Play(argv[2], std::atoi(argv[3]));
  if (argc == 4 && mode == "gaps") return Gaps(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: handover_bench make|play FOLDER COUNT, or gaps RAW COUNT\n");
  return 2;
}
