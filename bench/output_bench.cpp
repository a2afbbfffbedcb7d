// SPDX-License-Identifier: GPL-3.0-or-later
// The output path under real conditions, driven by bench/load_bench.sh:
//   output_bench play FILE SECONDS BUFFER_MS   plays FILE through the default device
//   output_bench idle SECONDS                  starts the engine and plays nothing
//   output_bench gaps RAW                      counts silent gaps in a recording
//   output_bench steps FILE                    obeys lines on stdin: play, stop, pause,
//                                              resume, resumed (resumes and prints the ms
//                                              until the track moves on), pos (prints
//                                              "MS PLAYING"), lost (prints 1 once the
//                                              output was lost for good), quit; prints
//                                              "ok" after each
// A recording is signed 16-bit little-endian stereo at 44 100 Hz (parec's s16le).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/fmod_api.h"
#include "audio/layer.h"

namespace {

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// A buffer of 0 ms leaves the engine's own.
int Play(const char* path, double seconds, int bufferMs) {
  if (bufferMs > 0) FSOUND_SetBufferSize(bufferMs);
  if (!FSOUND_Init(44100, 128, 0)) {
    std::fprintf(stderr, "no output device\n");
    return 1;
  }
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path, FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  if (!stream) {
    std::fprintf(stderr, "%s does not open\n", path);
    return 1;
  }
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  FSOUND_SetVolume(channel, 255);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end && FSOUND_IsPlaying(channel)) Sleep(0.1);
  FSOUND_Close();
  return 0;
}

int Idle(double seconds) {
  if (!FSOUND_Init(44100, 128, 0)) return 1;
  std::printf("%d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  Sleep(seconds);
  FSOUND_Close();
  return 0;
}

// A gap is a run of at least 2 ms in which both sides stay near zero, between the first
// and the last sound of the recording. A tone of any useful level crosses zero in a
// sample or two, so only a missing buffer makes such a run.
int Gaps(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::size_t frames = bytes.size() / 4;
  constexpr int kQuiet = 64;        // -54 dBFS
  constexpr std::size_t kRun = 88;  // 2 ms
  auto quiet = [&](std::size_t i) {
    const short l = static_cast<short>((bytes[4 * i] & 0xff) | (bytes[4 * i + 1] << 8));
    const short r = static_cast<short>((bytes[4 * i + 2] & 0xff) | (bytes[4 * i + 3] << 8));
    return std::abs(l) < kQuiet && std::abs(r) < kQuiet;
  };
  std::size_t first = 0, last = frames;
  while (first < frames && quiet(first)) ++first;
  while (last > first && quiet(last - 1)) --last;
  long gaps = 0;
  double longest = 0, total = 0;
  for (std::size_t i = first; i < last;) {
    std::size_t j = i;
    while (j < last && quiet(j)) ++j;
    if (j - i >= kRun) {
      ++gaps;
      const double ms = static_cast<double>(j - i) * 1000 / 44100;
      longest = std::max(longest, ms);
      total += ms;
    }
    i = j > i ? j : i + 1;
  }
  std::printf("%.1f s of sound, %ld gaps (longest %.1f ms, %.0f ms in all)\n",
              static_cast<double>(last - first) / 44100, gaps, longest, total);
  return 0;
}

// Driven by a script that meanwhile stops, kills and restarts the sound server.
int Steps(const char* path) {
  if (!FSOUND_Init(44100, 128, 0)) return 1;
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path, FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  if (!stream) return 1;
  int channel = -1;
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    const std::string step(line, std::strcspn(line, "\n"));
    if (step == "play") {
      channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
      FSOUND_SetVolume(channel, 255);
    } else if (step == "stop") {
      FSOUND_Stream_Stop(stream);
    } else if (step == "pause" || step == "resume") {
      FSOUND_SetPaused(channel, step == "pause");
    } else if (step == "resumed") {
      const int before = FSOUND_Stream_GetTime(stream);
      const auto asked = std::chrono::steady_clock::now();
      FSOUND_SetPaused(channel, false);
      double waited = 0;
      while (FSOUND_Stream_GetTime(stream) == before && waited < 3) {
        Sleep(0.0005);
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
      }
      std::printf("%.1f\n", waited * 1000);
    } else if (step == "pos") {
      std::printf("%d %d\n", FSOUND_Stream_GetTime(stream), FSOUND_IsPlaying(channel) ? 1 : 0);
    } else if (step == "lost") {
      std::printf("%d\n", zarbel::audio::TakeOutputLost() ? 1 : 0);
    } else if (step == "quit") {
      break;
    }
    std::printf("ok\n");
    std::fflush(stdout);
  }
  FSOUND_Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "play" && argc == 5) return Play(argv[2], std::atof(argv[3]), std::atoi(argv[4]));
  if (mode == "idle" && argc == 3) return Idle(std::atof(argv[2]));
  if (mode == "gaps" && argc == 3) return Gaps(argv[2]);
  if (mode == "steps" && argc == 3) return Steps(argv[2]);
  std::fprintf(stderr,
               "usage: output_bench play FILE SECONDS BUFFER_MS | idle SECONDS | gaps RAW | "
               "steps FILE\n");
  return 2;
}
