// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness measurement benchmark: 1 000 files are queued for measuring while two decks
// play on a real output device, and a 100 ms timer on the GUI thread (standing in for
// the deck timers) records how late each of its ticks comes; the same timer runs for
// 30 s before, without measurements, as the machine's own baseline. Afterwards the same
// distinct files are decoded plainly, for the CPU cost per track of a measurement
// against a decode alone.
//
//   build/bench/loudness_bench [folder] [count]
//
// Set SDL_AUDIODRIVER (pulseaudio, or dummy, which also plays in real time). The number of
// measuring threads follows the processors the process may use: run it under
// `taskset -c 0-3` for a four-core share.
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/fmod_api.h"
#include "gui/loudness/loudness_service.h"

namespace {

constexpr int kDistinct = 10;      // different files; the rest are links to them
constexpr int kTrackSeconds = 20;  // each file's length
constexpr double kBaselineSeconds = 30;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// kDistinct MP3 tones at levels 3 dB apart, made once and kept for later runs.
std::vector<std::string> Material(const std::string& dir, int count) {
  Run("mkdir -p '" + dir + "'");
  std::vector<std::string> distinct;
  for (int i = 0; i < kDistinct; ++i) {
    const std::string path = dir + "/tone-" + std::to_string(i) + ".mp3";
    if (!Exists(path)) {
      Run("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'sine=f=" + std::to_string(300 + 40 * i) +
          ":d=" + std::to_string(kTrackSeconds) + "' -af volume=-" + std::to_string(3 * i) +
          "dB -ac 2 -b:a 192k '" + path + "'");
    }
    distinct.push_back(path);
  }
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir + "/item-" + std::to_string(i) + ".mp3";
    if (!Exists(path)) Run("ln '" + distinct[i % kDistinct] + "' '" + path + "'");
    paths.push_back(path);
  }
  return paths;
}

class BenchApp : public wxAppConsole {
 public:
  bool OnInit() override {
    dir_ = argc > 1 ? std::string(argv[1].utf8_string()) : "/tmp/zarbel-loudness-bench";
    count_ = argc > 2 ? std::max(1, std::atoi(argv[2].utf8_str())) : 1000;
    paths_ = Material(dir_, count_);
    const std::string cache = dir_ + "/cache-" + std::to_string(::getpid());

    if (!FSOUND_Init(44100, 128, 0)) {
      std::fprintf(stderr, "no output device (set SDL_AUDIODRIVER)\n");
      return false;
    }
    for (int deck = 0; deck < 2; ++deck) {
      decks_[deck] = FSOUND_Stream_Open(paths_[deck].c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
      FSOUND_Stream_Play(FSOUND_FREE, decks_[deck]);
    }
    // Half a track apart, so that one deck always plays while the other starts again: a
    // recording then hears only what the measuring costs the output, not the restarts.
    FSOUND_Stream_SetTime(decks_[1], kTrackSeconds * 500);

    cache_ = cache;
    start_ = WallSeconds();
    lastTick_ = start_;
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    timer_.Start(100);
    return true;
  }

  int OnExit() override {
    delete service_;
    FSOUND_Close();
    return 0;
  }

 private:
  void StartMeasuring() {
    baselineLate_ = maxLate_;
    baselineTicks_ = ticks_;
    maxLate_ = 0;
    ticks_ = 0;
    service_ = new analysis::LoudnessService(cache_);
    service_->onArrival = [this](const std::string&) {
      if (service_->Outstanding() == 0) Finish();
    };
    const double t0 = WallSeconds();
    for (const std::string& path : paths_) service_->Request(path);
    requestSeconds_ = WallSeconds() - t0;
    start_ = WallSeconds();
    lastTick_ = start_;
  }

  void OnTick() {
    const double now = WallSeconds();
    maxLate_ = std::max(maxLate_, now - lastTick_ - 0.1);
    lastTick_ = now;
    ++ticks_;
    if (!service_ && now - start_ >= kBaselineSeconds) StartMeasuring();
    // Keep both decks playing for the whole run.
    for (FSOUND_STREAM* deck : decks_) {
      if (FSOUND_Stream_GetTime(deck) > (kTrackSeconds - 2) * 1000)
        FSOUND_Stream_Play(FSOUND_FREE, deck);
    }
  }

  void Finish() {
    timer_.Stop();
    const double total = WallSeconds() - start_;
    const analysis::AnalysisWorker& worker = service_->Worker();
    const double perTrack = worker.CpuSeconds() / std::max(1ul, worker.Measured());

    // The floor: the distinct files decoded plainly on this thread, nothing measured.
    std::vector<float> buffer(2 * 4410);
    const double cpu = ThreadCpuSeconds();
    for (int i = 0; i < kDistinct; ++i) {
      auto decoder = zarbel::audio::OpenFfmpeg(paths_[i]);
      while (decoder && decoder->Read(buffer.data(), 4410) > 0) {
      }
    }
    const double decodePerTrack = (ThreadCpuSeconds() - cpu) / kDistinct;

    std::printf("queued %d files (%d s MP3 each) in %.1f ms on the GUI thread\n", count_,
                kTrackSeconds, requestSeconds_ * 1000);
    std::printf("all measured in %.1f s wall while two decks played (%lu measured, %d threads)\n",
                total, worker.Measured(), worker.Threads());
    struct stat cacheFile {};
    ::stat(cache_.c_str(), &cacheFile);
    std::printf("cache: %llu bytes written for a file of %lld bytes\n", worker.CacheBytesWritten(),
                static_cast<long long>(cacheFile.st_size));
    std::printf(
        "timer ticks: %ld, latest %.1f ms late (target < 150 ms); without measuring "
        "(%.0f s before): %ld ticks, latest %.1f ms late\n",
        ticks_, maxLate_ * 1000, kBaselineSeconds, baselineTicks_, baselineLate_ * 1000);
    std::printf("CPU per track: measuring %.1f ms, plain decode %.1f ms (ratio %.2f)\n",
                perTrack * 1000, decodePerTrack * 1000, perTrack / decodePerTrack);
    ExitMainLoop();
  }

  std::string dir_, cache_;
  int count_ = 1000;
  std::vector<std::string> paths_;
  FSOUND_STREAM* decks_[2] = {nullptr, nullptr};
  analysis::LoudnessService* service_ = nullptr;
  wxTimer timer_;
  double start_ = 0, lastTick_ = 0, maxLate_ = 0, requestSeconds_ = 0;
  double baselineLate_ = 0;
  long ticks_ = 0, baselineTicks_ = 0;
};

}  // namespace

wxIMPLEMENT_APP_CONSOLE(BenchApp);
