// The decoder thread: opens the decoders of playing voices and keeps their rings
// filled ahead of the mixer. The only thread of the engine that reads files.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/voice.h"

namespace zarbel::audio {

class DecoderWorker {
 public:
  DecoderWorker();
  ~DecoderWorker();  // stops and joins the thread; drops every voice
  DecoderWorker(const DecoderWorker&) = delete;
  DecoderWorker& operator=(const DecoderWorker&) = delete;

  // GUI thread. The worker starts filling the voice at once.
  void Add(std::shared_ptr<Voice> voice);
  // Any thread but the mixer's callback: fill again now rather than at the next poll.
  void Wake();
  // Any thread but the mixer's callback. The number of fill passes that wrote
  // something so far, and a wait (at most `timeout`) until it exceeds `seen`.
  unsigned long Passes();
  void WaitForPassAfter(unsigned long seen, std::chrono::microseconds timeout);

 private:
  void Run();
  static void Prepare(Voice& voice);
  bool Fill(Voice& voice);  // true when it wrote something

  std::mutex mutex_;  // guards inbox_ and wake_; never held while decoding
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Voice>> inbox_;
  bool wake_ = false;
  bool stop_ = false;
  unsigned long passes_ = 0;  // guarded by mutex_
  std::condition_variable filled_;

  std::vector<std::shared_ptr<Voice>> voices_;  // worker thread only
  std::thread thread_;
};

}  // namespace zarbel::audio
