// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/output_device.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sdl_audio.h"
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
// variable instead, read whenever a stream connects; a value the user set is left alone.
// The variable is this buffer, put in the environment once: a new size rewrites its
// digits in place (the client library takes neither padding nor leading zeros), so no
// other thread's getenv ever sees the list of variables move. Only the thread that opens
// the output reads the value.
char gLatency[] = "PULSE_LATENCY_MSEC=40\0\0\0\0";
constexpr std::size_t kDigitsAt = sizeof "PULSE_LATENCY_MSEC=" - 1;
std::atomic<bool> gOurs{false};
std::atomic<int> gPreparedMs{40};
// The most the buffer grows to after dropouts.
constexpr int kMostBufferMs = 240;

void WriteLatency(int ms) {
  const std::string digits = std::to_string(std::clamp(ms, 1, 99999));
  std::copy(digits.begin(), digits.end(), gLatency + kDigitsAt);
  gLatency[kDigitsAt + digits.size()] = '\0';
}

void AskPulseAudioForBuffer(int bufferMs) {
  gPreparedMs.store(bufferMs);
  if (gOurs.load()) {
    WriteLatency(bufferMs);
    return;
  }
  const char* set = std::getenv("PULSE_LATENCY_MSEC");
  if (set && *set) return;
  WriteLatency(bufferMs);
  putenv(gLatency);
  gOurs.store(true);
}

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}
}  // namespace

OutputDevice::OutputDevice(const SDL_AudioSpec& spec, SDL_AudioDeviceID id, std::string driver,
                           std::unique_ptr<Target> target)
    : spec_(spec),
      id_(id),
      driver_(std::move(driver)),
      target_(std::move(target)),
      buffer_(gPreparedMs.load(), std::max(gPreparedMs.load(), kMostBufferMs)) {}

void OutputDevice::Callback(void* target, Uint8* stream, int bytes) {
  auto* t = static_cast<Target*>(target);
  // Asked once per thread; every reopen brings a new one.
  thread_local const pid_t self = CurrentThreadId();
  t->thread.store(self, std::memory_order_relaxed);
  const long long now = MonotonicNs();
  const long long last = t->lastNs.exchange(now, std::memory_order_relaxed);
  constexpr long long kServerStoppedNs = 1000000000LL;
  if (last != 0 && now > t->countFromNs.load(std::memory_order_relaxed) &&
      now - last > t->stallNs.load(std::memory_order_relaxed) && now - last < kServerStoppedNs)
    t->stalls.fetch_add(1, std::memory_order_relaxed);
  t->mixer->Mix(reinterpret_cast<float*>(stream),
                static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void OutputDevice::Prepare(int bufferMs) { AskPulseAudioForBuffer(bufferMs); }

std::unique_ptr<OutputDevice> OutputDevice::Open(Mixer& mixer, int periodFrames,
                                                 const std::string& device) {
  // SDL would otherwise take over SIGINT and SIGTERM from the toolkit.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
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
    if (Sdl().AudioInit(driver.c_str()) != 0) {
      failures += driver + ": " + Sdl().GetError() + "\n";
      continue;
    }
    std::unique_ptr<OutputDevice> output(new OutputDevice(want, 0, driver, std::move(target)));
    output->Choose(device);
    if (output->OpenOnce()) {
      if (!chosen && driver == "dummy") output->problem_ = failures;
      output->RefreshDevices();
      return output;
    }
    target = std::move(output->target_);
    output->driver_.clear();  // its destructor leaves the driver to this loop
    failures += driver + ": " + Sdl().GetError() + "\n";
    Sdl().AudioQuit();
  }
  Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  return nullptr;
}

void OutputDevice::Close() {
  if (id_ != 0) Sdl().CloseAudioDevice(id_);  // returns after the last callback has finished
  id_ = 0;
}

void OutputDevice::Choose(const std::string& name) {
  std::lock_guard<std::mutex> lock(choiceMutex_);
  const std::string chosen = name == "default" ? std::string() : name;
  if (chosen == chosen_) return;
  chosen_ = chosen;
  // A new choice that fails is reported anew. The flag is the keeper's; the next
  // opening sees the change through chosen_.
  changed_ = true;
}

std::vector<std::string> OutputDevice::Devices() const {
  std::lock_guard<std::mutex> lock(choiceMutex_);
  return devices_;
}

void OutputDevice::RefreshDevices() {
  std::vector<std::string> names{"default"};
  const int count = Sdl().GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    const char* name = Sdl().GetAudioDeviceName(i, 0);
    if (name && *name && std::string(name) != "default") names.emplace_back(name);
  }
  std::lock_guard<std::mutex> lock(choiceMutex_);
  devices_ = std::move(names);
}

bool OutputDevice::OpenOnce() {
  std::string chosen;
  {
    std::lock_guard<std::mutex> lock(choiceMutex_);
    chosen = chosen_;
    if (changed_) fellBack_ = false;
    changed_ = false;
  }
  if (gOurs.load()) {
    buffer_.Opening(OutputBuffer::Clock::now());
    WriteLatency(buffer_.Ms());
  }
  target_->stallNs.store(static_cast<long long>(buffer_.Ms()) * 1000000LL);
  target_->lastNs.store(0);
  target_->countFromNs.store(MonotonicNs() + 1000000000LL);
  id_ = chosen.empty() ? 0 : Sdl().OpenAudioDevice(chosen.c_str(), 0, &spec_, nullptr, 0);
  if (id_ != 0) {
    fellBack_ = false;
  } else {
    id_ = Sdl().OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
    // Playing goes on on the default; the window is told once.
    if (id_ != 0 && !chosen.empty() && !fellBack_) {
      fellBack_ = true;
      fallbackReport_.store(true, std::memory_order_release);
    }
  }
  if (id_ != 0) Sdl().PauseAudioDevice(id_, 0);
  return id_ != 0;
}

bool OutputDevice::Reopen() {
  if (id_ != 0) return true;
  if (OpenOnce()) return true;
  // A sound server that restarted is not reached through the driver's old
  // connection: start the driver again (no device of ours is open now).
  Sdl().AudioQuit();
  return Sdl().AudioInit(driver_.c_str()) == 0 && OpenOnce();
}

bool OutputDevice::Lost() const {
  if (id_ == 0) return false;
  if (Sdl().GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED) return true;
  const unsigned stalls = target_->stalls.load(std::memory_order_relaxed);
  if (stalls == seenStalls_) return false;
  seenStalls_ = stalls;
  // Only the PulseAudio client takes the buffer from the variable.
  if (!gOurs.load() || driver_ != "pulseaudio" || !buffer_.Stalled(OutputBuffer::Clock::now()))
    return false;
  if (buffer_.TakeFirstGrowth()) {
    std::fprintf(stderr,
                 "zarbel: the sound output ran dry; it now keeps %d ms ahead (and less again "
                 "once it has kept up for a while)\n",
                 buffer_.Ms());
  }
  return true;
}

OutputDevice::~OutputDevice() {
  Close();
  if (driver_.empty()) return;  // never opened: Open goes on with the next driver
  Sdl().AudioQuit();
  Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace zarbel::audio
