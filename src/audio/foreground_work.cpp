// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/foreground_work.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zarbel::audio {

namespace {

// Keeps one process-wide count of jobs behind a mutex, created on first use. Reporting jobs done
// lowers it and wakes waiters at zero; a waiter also wakes on a timeout to look at its stop flag.
struct Count {
  std::mutex mutex;
  std::condition_variable none;
  std::size_t jobs = 0;
};

Count& TheCount() {
  static Count count;
  return count;
}

// How often a waiter looks at its stop flag, which nobody signals.
constexpr std::chrono::milliseconds kStopCheck{50};

}  // namespace

void ForegroundWork::Add(std::size_t jobs) {
  Count& count = TheCount();
  std::lock_guard<std::mutex> lock(count.mutex);
  count.jobs += jobs;
}

void ForegroundWork::Done(std::size_t jobs) {
  Count& count = TheCount();
  bool none = false;
  {
    std::lock_guard<std::mutex> lock(count.mutex);
    // Capped at the count, since the unsigned value would wrap: 3 done with 2 counted leaves 0.
    count.jobs -= jobs < count.jobs ? jobs : count.jobs;
    none = count.jobs == 0;
  }
  // Notified after unlocking, so a woken waiter need not block on the mutex.
  if (none) count.none.notify_all();
}

bool ForegroundWork::Any() {
  Count& count = TheCount();
  std::lock_guard<std::mutex> lock(count.mutex);
  return count.jobs > 0;
}

void ForegroundWork::WaitUntilNone(const std::atomic<bool>& stop) {
  Count& count = TheCount();
  std::unique_lock<std::mutex> lock(count.mutex);
  while (count.jobs > 0 && !stop.load()) count.none.wait_for(lock, kStopCheck);
}

}  // namespace zarbel::audio
