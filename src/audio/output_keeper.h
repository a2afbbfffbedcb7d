// Keeps the output device open only while there is something to mix. An open
// device wakes its threads every period even when it plays silence; once the
// mixer has had nothing to do for a while the device is closed, and it is opened
// again when a voice starts.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/output_device.h"

namespace zarbel::audio {

class Mixer;

class OutputKeeper {
 public:
  // GUI thread. Takes over an open device; from now on only the keeper's thread
  // opens and closes it.
  OutputKeeper(std::unique_ptr<OutputDevice> device, const Mixer& mixer);
  ~OutputKeeper();  // GUI thread: joins the thread, then the device goes
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // GUI thread, after posting a command that needs the mixer to run (a start).
  // Returns at once; the device opens on the keeper's thread.
  void Need();
  // GUI thread: fixed when the device was first opened.
  const std::string& Problem() const { return device_->Problem(); }

 private:
  void Run();

  std::unique_ptr<OutputDevice> device_;  // the keeper's thread only, once it runs
  const Mixer& mixer_;
  std::mutex mutex_;  // guards needs_ and stop_; never held while the device opens or closes
  std::condition_variable changed_;
  unsigned long needs_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zarbel::audio
