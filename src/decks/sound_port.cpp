// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/sound_port.h"

#include <chrono>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"

// Passes the port's calls on to the track or the sound library and turns their results into the
// port's terms; Play and QueueAfter report success as 0, which becomes true. Sounds, IsStream and
// EndsAtLastSound accept a null track, while the other calls that take one dereference it. Two
// shared objects, the engine port and the watchdog's clock, are handed out by reference.
bool EngineSoundPort::Start(MySoundSource* track, long fromMs) {
  return track->Play(0, fromMs) == 0;
}
void EngineSoundPort::Halt(MySoundSource* track) { track->Stop(); }
bool EngineSoundPort::Sounds(MySoundSource* track) { return track && track->IsPlaying(); }
long EngineSoundPort::PositionMs(MySoundSource* track) { return track->GetTime(); }
long EngineSoundPort::LengthMs(MySoundSource* track) { return track->GetLength(); }
bool EngineSoundPort::IsStream(const MySoundSource* track) const { return track && track->stream; }
bool EngineSoundPort::EndsAtLastSound(const MySoundSource* track) const {
  return track && (track->stream || track->song);
}
bool EngineSoundPort::SeekTo(MySoundSource* track, long ms) {
  // A track without a stream gives false before the library is called.
  return track->stream && FSOUND_Stream_SetTime(track->stream, static_cast<int>(ms));
}
void EngineSoundPort::SetVolume(MySoundSource* track, int volume) { track->SetVolume(volume); }
void EngineSoundPort::SetLevel(MySoundSource* track, float gain) { track->SetLevel(gain); }
bool EngineSoundPort::AwaitLevel(MySoundSource* track, int ms) { return track->AwaitLevel(ms); }
long EngineSoundPort::QuietMs(MySoundSource* track) { return track->QuietMs(); }
void EngineSoundPort::PauseAll(bool paused) { FSOUND_SetPaused(FSOUND_ALL, paused); }
bool EngineSoundPort::QueueAfter(MySoundSource* next, MySoundSource* outgoing, int64_t atFrame,
                                 int volume, int64_t fromFrame) {
  return next->QueueAfter(*outgoing, atFrame, volume, fromFrame) == 0;
}
bool EngineSoundPort::QueueBegun(MySoundSource* track) { return track->QueueBegun(); }
// Having a channel covers both waiting and playing; QueueBegun tells the two apart.
bool EngineSoundPort::Queued(MySoundSource* track) { return track->HasChannel(); }

EngineSoundPort& TheEngine() {
  // Built on the first call and kept until the program exits, so callers may hold on to the
  // reference.
  static EngineSoundPort engine;
  return engine;
}

namespace {
class SteadyClockWatch : public MixWatch {
 public:
  long NowMs() const override {
    using namespace std::chrono;
    // The clock's starting point is unspecified, so only the difference between two readings means
    // anything.
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  bool OutputStopped() const override { return zarbel::audio::OutputStalled(); }
};
}  // namespace

MixWatch& SteadyWatch() {
  static SteadyClockWatch watch;
  return watch;
}
