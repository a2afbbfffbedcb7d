// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder thread: opens the decoders of playing voices and keeps their rings
// filled ahead of the mixer. The only thread of the engine that reads files. It
// sleeps until there is work: a new voice, a ring the mixer has drained enough to
// top up, or a voice stopped or released.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/voice.h"
#include "audio/wake_signal.h"

namespace zarbel::audio {

class DecoderWorker {
 public:
  // `wake` is posted by the mixer and by the methods below; it outlives the worker.
  // While `resting` says so (every voice stands paused), the thread sleeps until woken.
  explicit DecoderWorker(WakeSignal& wake, std::function<bool()> resting = nullptr);
  ~DecoderWorker();  // stops and joins the thread; drops every voice
  DecoderWorker(const DecoderWorker&) = delete;
  DecoderWorker& operator=(const DecoderWorker&) = delete;

  // GUI thread. The worker starts filling the voice at once.
  void Add(std::shared_ptr<Voice> voice);
  // Any thread: look at every voice again now (one was stopped, or an offline
  // render wants its rings topped up).
  void Wake() { wake_.Post(); }
  // Any thread but the mixer's callback. The number of fill passes that wrote
  // something so far, and a wait (at most `timeout`) until it exceeds `seen`.
  unsigned long Passes();
  void WaitForPassAfter(unsigned long seen, std::chrono::microseconds timeout);

 private:
  void Run();
  static void Prepare(Voice& voice);
  bool Fill(Voice& voice);  // true when it wrote something
  // Lets go of what stopped and released voices hold; keeps the voices the mixer
  // may still read.
  void Sweep();

  WakeSignal& wake_;
  const std::function<bool()> resting_;
  std::mutex mutex_;  // guards inbox_, stop_ and passes_; never held while decoding
  std::vector<std::shared_ptr<Voice>> inbox_;
  bool stop_ = false;
  unsigned long passes_ = 0;
  std::condition_variable filled_;

  std::vector<std::shared_ptr<Voice>> voices_;  // worker thread only
  std::thread thread_;
};

}  // namespace zarbel::audio
