// SPDX-License-Identifier: GPL-3.0-or-later
// Records the offline mix of one file until it is killed, as a device would pull it (in
// real time), printing the milliseconds recorded after each slice.
// Usage: recording_child TRACK RECORDING
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "onair/mix_recorder.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  zarbel::audio::UseOfflineOutput(true);
  if (!FSOUND_Init(44100, 128, 0)) return 3;
  FSOUND_STREAM* stream = FSOUND_Stream_Open(argv[1], FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  if (!stream || FSOUND_Stream_Play(FSOUND_FREE, stream) < 0) return 4;
  onair::MixRecorder recorder(zarbel::audio::Program(zarbel::audio::ProgramUse::kRecording));
  std::string error;
  if (!recorder.Start(argv[2], onair::Format::kFlac, 0, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 5;
  }
  std::vector<float> slice(2 * 4410);
  for (;;) {
    zarbel::audio::RenderOffline(slice.data(), slice.size() / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("%ld\n", recorder.RecordedMs());
    std::fflush(stdout);
  }
}
