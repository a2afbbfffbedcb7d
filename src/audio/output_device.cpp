#include "audio/output_device.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/thread_priority.h"

namespace zarbel::audio {

namespace {
constexpr const char* kDefaultDrivers = "pulseaudio,pipewire,alsa,dummy";

std::vector<std::string> DriverList(bool* chosen) {
  std::vector<std::string> drivers;
  const char* named = std::getenv("SDL_AUDIODRIVER");
  *chosen = named && *named;
  std::stringstream list(*chosen ? named : kDefaultDrivers);
  for (std::string name; std::getline(list, name, ',');) {
    if (!name.empty()) drivers.push_back(name);
  }
  return drivers;
}

// SDL asks PulseAudio for a buffer of one period, which is gone after one late
// wake-up of its thread. The client library takes the whole latency from this
// variable instead; a value the user set is left alone.
void AskPulseAudioForBuffer(int bufferMs) {
  static bool ours = false;
  const char* set = std::getenv("PULSE_LATENCY_MSEC");
  if (set && *set && !ours) return;
  setenv("PULSE_LATENCY_MSEC", std::to_string(bufferMs).c_str(), 1);
  ours = true;
}
}  // namespace

void OutputDevice::Callback(void* target, Uint8* stream, int bytes) {
  auto* t = static_cast<Target*>(target);
  // Asked once per thread; every reopen brings a new one.
  thread_local const pid_t self = CurrentThreadId();
  t->thread.store(self, std::memory_order_relaxed);
  t->mixer->Mix(reinterpret_cast<float*>(stream),
                static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

std::unique_ptr<OutputDevice> OutputDevice::Open(Mixer& mixer, int periodFrames, int bufferMs) {
  // SDL would otherwise take over SIGINT and SIGTERM from the toolkit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  AskPulseAudioForBuffer(bufferMs);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(periodFrames);
  want.callback = &OutputDevice::Callback;
  auto target = std::make_unique<Target>();
  target->mixer = &mixer;
  want.userdata = target.get();
  bool chosen = false;
  std::string failures;
  for (const std::string& driver : DriverList(&chosen)) {
    if (SDL_AudioInit(driver.c_str()) != 0) {
      failures += driver + ": " + SDL_GetError() + "\n";
      continue;
    }
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id != 0) {
      SDL_PauseAudioDevice(id, 0);
      std::unique_ptr<OutputDevice> device(new OutputDevice(want, id, driver, std::move(target)));
      if (!chosen && driver == "dummy") device->problem_ = failures;
      return device;
    }
    failures += driver + ": " + SDL_GetError() + "\n";
    SDL_AudioQuit();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return nullptr;
}

void OutputDevice::Close() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);  // returns after the last callback has finished
  id_ = 0;
}

bool OutputDevice::OpenOnce() {
  id_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
  if (id_ != 0) SDL_PauseAudioDevice(id_, 0);
  return id_ != 0;
}

bool OutputDevice::Reopen() {
  if (id_ != 0) return true;
  if (OpenOnce()) return true;
  // A sound server that restarted is not reached through the driver's old
  // connection: start the driver again (no device of ours is open now).
  SDL_AudioQuit();
  return SDL_AudioInit(driver_.c_str()) == 0 && OpenOnce();
}

bool OutputDevice::Lost() const {
  return id_ != 0 && SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED;
}

OutputDevice::~OutputDevice() {
  Close();
  SDL_AudioQuit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace zarbel::audio
