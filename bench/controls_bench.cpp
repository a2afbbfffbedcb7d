// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a control is heard, driven by bench/controls_latency.sh:
//   controls_bench keys FILE BUFFER_MS   works the controls on FILE through the default
//                                        device, ten times each, and prints a line per
//                                        change: "on|off KIND NANOSECONDS" (monotonic)
//   controls_bench record                reads a recording (s16le stereo at 44 100 Hz)
//                                        from stdin as it is made, and prints "on|off
//                                        NANOSECONDS" where the sound starts and stops
// The recorder stamps each read with the monotonic clock. A frame was made no later than
// any read that holds it, less the frames read after it, so its time is the least of those
// stamps: delays in handing the recording over add nothing.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/fmod_api.h"

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Say(const char* edge, const char* kind, long long ns) {
  std::printf("%s %s %lld\n", edge, kind, ns);
  std::fflush(stdout);
}

int Keys(const char* path, int bufferMs) {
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
  constexpr int kTimes = 10;
  constexpr int kHoldMs = 350;
  // Each control switches the tone off and on again; the order within a second is
  // shifted every time, so that no control always falls at the same point of a period.
  int channel = -1;
  for (int i = 0; i < kTimes; ++i) {
    Sleep(kHoldMs + 7 * i);
    Say("on", "play", NowNs());
    channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    FSOUND_SetVolume(channel, 255);
    Sleep(kHoldMs + 3 * i);
    Say("off", "stop", NowNs());
    FSOUND_Stream_Stop(stream);
  }
  channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  FSOUND_SetVolume(channel, 255);
  struct Control {
    const char* off;
    const char* on;
    void (*set)(int channel, bool on);
  } controls[] = {
      {"pause", "resume", [](int c, bool on) { FSOUND_SetPaused(c, !on); }},
      {"volume", "volume", [](int c, bool on) { FSOUND_SetVolume(c, on ? 255 : 0); }},
      {"master", "master", [](int, bool on) { FSOUND_SetSFXMasterVolume(on ? 255 : 0); }},
  };
  for (const Control& control : controls) {
    for (int i = 0; i < kTimes; ++i) {
      Sleep(kHoldMs + 7 * i);
      Say("off", control.off, NowNs());
      control.set(channel, false);
      Sleep(kHoldMs + 3 * i);
      Say("on", control.on, NowNs());
      control.set(channel, true);
    }
  }
  Sleep(kHoldMs);
  FSOUND_Close();
  return 0;
}

int Record() {
  constexpr int kRate = 44100;
  constexpr long kQuietFrames = kRate / 50;  // 20 ms under the level is silence
  constexpr double kLevel = 0.02;
  std::vector<std::int16_t> buffer(2 * 64);
  // Frames not yet placed in time: the first frame of an edge, and its best time so far.
  struct Edge {
    bool on;
    long long frame;
    long long bestNs;
  };
  std::vector<Edge> open;
  long long frames = 0, lastLoud = -kQuietFrames - 1;
  bool sounding = false;
  auto flush = [&](bool all) {
    // An edge a second old has seen every read that can improve its time.
    while (!open.empty() && (all || frames - open.front().frame > kRate)) {
      std::printf("%s %lld\n", open.front().on ? "on" : "off", open.front().bestNs);
      open.erase(open.begin());
    }
    std::fflush(stdout);
  };
  for (;;) {
    const ssize_t got = read(0, buffer.data(), buffer.size() * sizeof(std::int16_t));
    if (got <= 0) break;
    const long long stamp = NowNs();
    const long n = static_cast<long>(got / 4);
    for (long i = 0; i < n; ++i, ++frames) {
      const double l = std::abs(buffer[2 * i]) / 32768.0, r = std::abs(buffer[2 * i + 1]) / 32768.0;
      const bool loud = l > kLevel || r > kLevel;
      if (loud) {
        if (!sounding) open.push_back({true, frames, 0});
        sounding = true;
        lastLoud = frames;
      } else if (sounding && frames - lastLoud >= kQuietFrames) {
        sounding = false;
        open.push_back({false, lastLoud + 1, 0});
      }
    }
    for (Edge& edge : open) {
      const long long ns = stamp - (frames - edge.frame) * 1000000000LL / kRate;
      if (edge.bestNs == 0 || ns < edge.bestNs) edge.bestNs = ns;
    }
    flush(false);
  }
  flush(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "keys" && argc == 4) return Keys(argv[2], std::atoi(argv[3]));
  if (mode == "record" && argc == 2) return Record();
  std::fprintf(stderr, "usage: controls_bench keys FILE BUFFER_MS | record\n");
  return 2;
}
