// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card, through SDL2: one device that pulls the mixer.
#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/output_port.h"
#include "rules/audio/output_buffer.h"

namespace zarbel::audio {

class Mixer;

// Owns SDL's audio subsystem and one device. Opened on the GUI thread or on the
// thread that keeps it, destroyed on the GUI thread; while the device is open,
// SDL's audio thread calls Mixer::Mix.
class OutputDevice : public OutputPort {
 public:
  // Tries the drivers in order (SDL_AUDIODRIVER when set, else the sound servers,
  // ALSA and last the silent dummy driver) and keeps the first device that opens.
  // `periodFrames` is the size of one callback's mix. `device` names the device to open
  // ("" or "default": the server's own choice); one that does not open gives way to
  // the default. Any one thread at a time, after Prepare.
  static std::unique_ptr<OutputDevice> Open(Mixer& mixer, int periodFrames,
                                            const std::string& device = "");
  // GUI thread, before the first Open: asks the sound server for `bufferMs` queued
  // ahead of what is heard. Its client library reads that from the environment, whose
  // list of variables only this thread may change; the output later changes the digits
  // of that one variable in place (see OutputBuffer), never the list.
  static void Prepare(int bufferMs);
  ~OutputDevice() override;  // stops the callback before anything else goes
  OutputDevice(const OutputDevice&) = delete;
  OutputDevice& operator=(const OutputDevice&) = delete;

  // Empty when a real device plays; otherwise why nothing will be heard (the
  // default driver list fell through to the silent dummy driver).
  const std::string& Problem() const override { return problem_; }

  // One thread at a time (the GUI thread while nothing else uses the device, then
  // the thread that keeps it). Close returns after the last callback; Reopen
  // opens the device again on the driver chosen at first, false if it fails. A
  // driver that lost its sound server is started afresh by Reopen, so it connects
  // to the server that has come back.
  void Close() override;
  bool Reopen() override;
  bool IsOpen() const override { return id_ != 0; }
  // SDL marks a device whose server or card went away as stopped. On PulseAudio, a
  // device whose callback came later than the buffer lasts (it ran dry) counts as lost
  // once, with a larger buffer for the opening that follows.
  bool Lost() const override;
  pid_t CallbackThread() const override { return target_->thread.load(std::memory_order_relaxed); }

  void Choose(const std::string& name) override;
  std::vector<std::string> Devices() const override;
  void RefreshDevices() override;
  bool TakeFallbackReport() override {
    return fallbackReport_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  // What the callback needs, at an address that outlives every callback.
  struct Target {
    Mixer* mixer;
    std::atomic<pid_t> thread{0};  // written by the callback, read by the keeper
    // The callback's last start (monotonic ns; 0: none since the opening), the gap
    // between two starts that means the buffer ran dry, and how often that was seen
    // (from a second after the opening on: the server asks unevenly while the stream
    // starts; a gap of a second or more is a server that stopped asking, a sink gone,
    // not a machine too busy to keep up).
    std::atomic<long long> lastNs{0};
    std::atomic<long long> countFromNs{0};
    std::atomic<long long> stallNs{0};
    std::atomic<unsigned> stalls{0};
  };
  OutputDevice(const SDL_AudioSpec& spec, SDL_AudioDeviceID id, std::string driver,
               std::unique_ptr<Target> target);
  static void Callback(void* target, Uint8* stream, int bytes);
  bool OpenOnce();
  // Keeper's thread (or the opening thread before it runs).
  SDL_AudioSpec spec_;
  SDL_AudioDeviceID id_;
  std::string driver_;  // the driver chosen at first
  std::unique_ptr<Target> target_;
  std::string problem_;
  bool fellBack_ = false;  // the chosen device failed and this was reported
  // Keeper's thread: the buffer asked of the sound server, and the stalls seen by Lost.
  mutable OutputBuffer buffer_;
  mutable unsigned seenStalls_ = 0;

  mutable std::mutex choiceMutex_;  // guards chosen_ and devices_; held only to copy
  std::string chosen_;              // "" for the default
  bool changed_ = false;            // chosen_ changed since the last opening
  std::vector<std::string> devices_{"default"};
  std::atomic<bool> fallbackReport_{false};
};

}  // namespace zarbel::audio
