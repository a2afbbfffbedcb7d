// SPDX-License-Identifier: GPL-3.0-or-later
// Wakes one sleeping thread when there is work for it. Posting is safe from any
// thread, the output callback included: it never blocks, locks or allocates, and
// posts that arrive before the sleeper runs count once.
#pragma once
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace zarbel::audio {

class WakeSignal {
 public:
  WakeSignal() { sem_init(&semaphore_, 0, 0); }
  ~WakeSignal() { sem_destroy(&semaphore_); }
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Any thread. Whatever the poster published before is seen by the sleeper after
  // it wakes.
  void Post() {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) sem_post(&semaphore_);
  }

  // The sleeping thread only: returns once posted, and takes the post, so a post
  // made while the sleeper works wakes it again.
  void Wait() {
    while (sem_wait(&semaphore_) != 0 && errno == EINTR) {
    }
    pending_.exchange(false, std::memory_order_acq_rel);
  }
  // The same, giving up after `timeout`.
  void WaitFor(std::chrono::milliseconds timeout) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long long ns = until.tv_nsec + static_cast<long long>(timeout.count()) * 1000000;
    until.tv_sec += static_cast<time_t>(ns / 1000000000);
    until.tv_nsec = static_cast<long>(ns % 1000000000);
    while (sem_clockwait(&semaphore_, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
    pending_.exchange(false, std::memory_order_acq_rel);
  }

 private:
  sem_t semaphore_;
  std::atomic<bool> pending_{false};
};

}  // namespace zarbel::audio
