// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the mix leaving the room: the CPU the process takes while a track plays in
// real time on the output (SDL's dummy driver unless SDL_AUDIODRIVER says otherwise),
// without anything else, and with a FLAC recording and an Ogg Vorbis stream at 128 kbit/s
// to an Icecast server. Run through bench/onair_cost.sh, which starts the server.
// Usage: ZARBEL_STREAM_PASSWORD=... onair_bench TRACK SECONDS plain|onair [PORT]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "onair/broadcaster.h"
#include "onair/mix_recorder.h"

namespace {

double CpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: onair_bench TRACK SECONDS plain|onair [PORT]\n");
    return 2;
  }
  const std::string mode = argv[3];
  const int seconds = std::atoi(argv[2]);
  if (!FSOUND_Init(44100, 128, 0)) return 3;
  FSOUND_STREAM* stream = FSOUND_Stream_Open(argv[1], FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  if (!stream || FSOUND_Stream_Play(FSOUND_FREE, stream) < 0) return 4;
  using zarbel::audio::Program;
  using zarbel::audio::ProgramUse;
  onair::MixRecorder recorder(Program(ProgramUse::kRecording));
  onair::Broadcaster broadcaster(Program(ProgramUse::kBroadcast));
  if (mode == "onair") {
    std::string error;
    if (!recorder.Start("/tmp/onair_bench.flac", onair::Format::kFlac, 0, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 5;
    }
    onair::StreamTarget target;
    target.host = "127.0.0.1";
    target.port = argc > 4 ? std::atoi(argv[4]) : 8000;
    target.mount = "/bench.ogg";
    const char* password = std::getenv("ZARBEL_STREAM_PASSWORD");
    target.password = password ? password : "";
    target.format = onair::Format::kVorbis;
    target.bitrateKbps = 128;
    broadcaster.Start(target);
  }
  // The first second (decoders, connection) is left out of the measure.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  const bool onAir = broadcaster.State() == onair::AirState::kOnAir;
  std::printf("%s: %.2f%% of one core over %.1f s%s%s\n", mode.c_str(), 100.0 * cpu / wall, wall,
              mode == "onair" ? (onAir ? ", on air" : ", NOT on air") : "",
              mode == "onair" && recorder.DroppedBlocks() ? ", blocks dropped" : "");
  recorder.Stop();
  broadcaster.Stop();
  FSOUND_Close();
  return 0;
}
