// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/state_file_writer.h"

#include <system_error>
#include <utility>

#include "rules/playlist/atomic_file.h"

StateFileWriter::StateFileWriter(std::string path, std::function<void()> failed)
    : path_(std::move(path)), failed_(std::move(failed)), thread_([this] { Run(); }) {}

StateFileWriter::~StateFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so that Run cannot test its condition, miss this change and then sleep
    // through the wake-up.
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StateFileWriter::Post(std::string text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = std::move(text);
  }
  wake_.notify_one();
}

void StateFileWriter::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Run empties pending_ before it touches the disk, so writing_ is needed too: without it Flush
  // could return in the middle of a write.
  written_.wait(lock, [this] { return !pending_ && !writing_; });
}

unsigned StateFileWriter::Failures() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

std::string StateFileWriter::FailureReason() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void StateFileWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (!pending_) break;  // stopping with nothing left to write
    std::string text = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    // The disk work runs unlocked, so Post and the read-outs never wait for it. A text posted
    // meanwhile is found on the next round.
    lock.unlock();
    std::string failure;
    try {
      MakeParentFolders(path_);
      ReplaceFileContents(path_, text);
    } catch (const std::system_error& error) {
      failure = path_ + ": " + error.code().message();
    }
    lock.lock();
    writing_ = false;
    // Must be worked out before failure_ is overwritten. For the results fail, fail, success,
    // fail, the callback runs after the first and the fourth, while failures_ reaches 3.
    const bool newTrouble = !failure.empty() && failure_.empty();
    if (!failure.empty()) ++failures_;
    failure_ = failure;
    written_.notify_all();
    if (newTrouble && failed_) {
      // Unlocked because the callback may ask for FailureReason, which takes the same
      // non-recursive mutex.
      lock.unlock();
      failed_();
      lock.lock();
    }
  }
}
