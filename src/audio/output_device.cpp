#include "audio/output_device.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mixer.h"

namespace zarbel::audio {

namespace {
std::vector<std::string> DriverList() {
  std::vector<std::string> drivers;
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  std::stringstream list(chosen && *chosen ? chosen : "pulseaudio,pipewire,alsa,dummy");
  for (std::string name; std::getline(list, name, ',');) {
    if (!name.empty()) drivers.push_back(name);
  }
  return drivers;
}
}  // namespace

void OutputDevice::Callback(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

std::unique_ptr<OutputDevice> OutputDevice::Open(Mixer& mixer, int periodFrames) {
  // SDL would otherwise take over SIGINT and SIGTERM from the toolkit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(periodFrames);
  want.callback = &OutputDevice::Callback;
  want.userdata = &mixer;
  for (const std::string& driver : DriverList()) {
    if (SDL_AudioInit(driver.c_str()) != 0) continue;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) {
      SDL_PauseAudioDevice(id, 0);
      return std::unique_ptr<OutputDevice>(new OutputDevice(id));
    }
    SDL_AudioQuit();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return nullptr;
}

OutputDevice::~OutputDevice() {
  SDL_CloseAudioDevice(id_);  // returns after the last callback has finished
  SDL_AudioQuit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace zarbel::audio
