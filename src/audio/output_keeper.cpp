#include "audio/output_keeper.h"

#include "audio/mixer.h"

namespace zarbel::audio {

namespace {
// How often an open device is checked for idleness. It closes at the second check in
// a row that finds the mixer idle: after 0.5 to 1 s without anything to mix, long
// enough that a track handed over at the next deck tick keeps the device open.
constexpr auto kIdleCheck = std::chrono::milliseconds(500);
constexpr int kIdleChecksBeforeClosing = 2;
}  // namespace

OutputKeeper::OutputKeeper(std::unique_ptr<OutputDevice> device, const Mixer& mixer)
    : device_(std::move(device)), mixer_(mixer) {
  thread_ = std::thread([this] { Run(); });
}

OutputKeeper::~OutputKeeper() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

void OutputKeeper::Need() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++needs_;
  }
  changed_.notify_one();
}

void OutputKeeper::Run() {
  unsigned long seen = 0;
  int idleChecks = 0;
  bool retry = false;  // a reopen failed: tried again at every check
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto asked = [&] { return stop_ || needs_ != seen; };
    // A closed device sleeps until it is needed.
    if (device_->IsOpen() || retry) {
      changed_.wait_for(lock, kIdleCheck, asked);
    } else {
      changed_.wait(lock, asked);
    }
    if (stop_) break;
    const bool needed = needs_ != seen;
    seen = needs_;
    lock.unlock();
    if (!device_->IsOpen()) {
      if (needed || retry) retry = !device_->Reopen();
      idleChecks = 0;
    } else if (needed || !mixer_.Idle()) {
      idleChecks = 0;
    } else if (++idleChecks >= kIdleChecksBeforeClosing) {
      device_->Close();
      idleChecks = 0;
    }
    lock.lock();
  }
}

}  // namespace zarbel::audio
