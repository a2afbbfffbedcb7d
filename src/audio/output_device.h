// The sound card, through SDL2: one open device that pulls the mixer.
#pragma once
#include <SDL.h>

#include <memory>

namespace zarbel::audio {

class Mixer;

// Owns SDL's audio subsystem and one device. Created and destroyed on the GUI
// thread; while it lives, SDL's audio thread calls Mixer::Mix.
class OutputDevice {
 public:
  // Tries the drivers in order (SDL_AUDIODRIVER when set, else the sound servers,
  // ALSA and last the silent dummy driver) and keeps the first device that opens.
  // `periodFrames` is the size of one callback's mix.
  static std::unique_ptr<OutputDevice> Open(Mixer& mixer, int periodFrames);
  ~OutputDevice();  // stops the callback before anything else goes
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

 private:
  explicit OutputDevice(SDL_AudioDeviceID id) : id_(id) {}
  static void Callback(void* mixer, Uint8* stream, int bytes);
  SDL_AudioDeviceID id_;
};

}  // namespace zarbel::audio
