// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/output_keeper.h"

#include "audio/mixer.h"
#include "audio/thread_priority.h"

namespace zarbel::audio {

OutputKeeper::OutputKeeper(std::unique_ptr<OutputPort> output, Mixer& mixer, KeeperTimes times)
    : output_(std::move(output)), mixer_(mixer), times_(times) {
  playing_.store(output_->IsOpen(), std::memory_order_release);
  if (output_->IsOpen()) output_->RefreshDevices();
  port_.store(output_.get(), std::memory_order_release);
  state_.store(State::Open, std::memory_order_release);
  thread_ = std::thread([this] { Run(); });
}

OutputKeeper::OutputKeeper(Opener open, Mixer& mixer, KeeperTimes times)
    : open_(std::move(open)), mixer_(mixer), times_(times) {
  thread_ = std::thread([this] {
    if (OpenFirst()) Run();
  });
}

OutputKeeper::~OutputKeeper() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

bool OutputKeeper::OpenFirst() {
  std::unique_ptr<OutputPort> output = open_();
  open_ = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!output) {
    state_.store(State::Failed, std::memory_order_release);
    // Nothing to keep: wait to be told to go.
    changed_.wait(lock, [this] { return stop_; });
    return false;
  }
  output_ = std::move(output);
  if (pendingChoice_) output_->Choose(*pendingChoice_);
  pendingChoice_.reset();
  playing_.store(output_->IsOpen(), std::memory_order_release);
  port_.store(output_.get(), std::memory_order_release);
  state_.store(State::Open, std::memory_order_release);
  return true;
}

std::string OutputKeeper::Problem() const {
  const OutputPort* port = port_.load(std::memory_order_acquire);
  return port ? port->Problem() : std::string();
}

void OutputKeeper::Choose(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (OutputPort* port = port_.load(std::memory_order_acquire)) {
    port->Choose(name);
  } else {
    pendingChoice_ = std::make_unique<std::string>(name);
  }
}

std::vector<std::string> OutputKeeper::Devices() const {
  const OutputPort* port = port_.load(std::memory_order_acquire);
  return port ? port->Devices() : std::vector<std::string>{"default"};
}

bool OutputKeeper::TakeFallbackReport() {
  OutputPort* port = port_.load(std::memory_order_acquire);
  return port && port->TakeFallbackReport();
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
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto asked = [&] { return stop_ || needs_ != seen; };
    // An open output is looked at every check, a lost one retried; a closed one
    // sleeps until a voice is posted.
    if (output_->IsOpen()) {
      changed_.wait_for(lock, times_.check, asked);
    } else if (lost_) {
      changed_.wait_for(lock, times_.retry, asked);
    } else {
      changed_.wait(lock, asked);
    }
    if (stop_) break;
    const bool needed = needs_ != seen;
    seen = needs_;
    lock.unlock();
    Look(needed, Clock::now());
    lock.lock();
  }
}

void OutputKeeper::Look(bool needed, Clock::time_point now) {
  // The mixer counts a voice from the moment it is posted, so "idle" cannot be a
  // stale reading from before a start still waiting in its queue. Voices that all
  // stand paused want no output either: a resume is posted with a Need.
  const bool wanted = needed || (!mixer_.Idle() && !mixer_.Resting());
  if (output_->IsOpen() && output_->Lost()) {
    output_->Close();
    if (!lost_) lostAt_ = now;
    lost_ = true;
  }
  if (!output_->IsOpen()) {
    idleSeen_ = false;
    if (!wanted || output_->Reopen()) {
      // Open again, or nothing to play: a later start tries afresh.
      lost_ = false;
      reported_ = false;
    } else {
      if (!lost_) lostAt_ = now;
      lost_ = true;
      if (!reported_ && now - lostAt_ >= times_.reportAfter) {
        reported_ = true;
        lostReport_.store(true, std::memory_order_release);
      }
    }
  } else if (wanted) {
    idleSeen_ = false;
  } else if (!idleSeen_) {
    idleSeen_ = true;
    idleSince_ = now;
  } else if (now - idleSince_ >= times_.idleBeforeClosing) {
    // A start posted from here on is not mixed into the closing output, where its
    // first frames would be dropped; the next look reopens for it.
    mixer_.Hold(true);
    if (mixer_.Idle() || mixer_.Resting()) output_->Close();
    mixer_.Hold(false);
    idleSeen_ = false;
  }
  playing_.store(output_->IsOpen(), std::memory_order_release);
  if (output_->IsOpen()) output_->RefreshDevices();
  // The callback's thread asks for real-time scheduling through this thread, which
  // may wait on the system bus; the callback never does.
  const pid_t callback = output_->CallbackThread();
  if (callback != 0 && callback != raised_) {
    raised_ = callback;
    RaiseThread(callback, ThreadRole::Output);
  }
}

}  // namespace zarbel::audio
