// SPDX-License-Identifier: GPL-3.0-or-later
// Work the user is waiting for (playlist entries being opened), counted across the
// process, so that background work (the loudness measurement) can stand aside while
// there is any. Both sides may run on any thread.
#pragma once
#include <atomic>
#include <cstddef>

namespace zarbel::audio {

class ForegroundWork {
 public:
  // `jobs` more jobs are waiting or running; later each is reported done once.
  static void Add(std::size_t jobs);
  static void Done(std::size_t jobs);
  static bool Any();
  // Returns once no job is left, or soon after `stop` became true.
  static void WaitUntilNone(const std::atomic<bool>& stop);
};

}  // namespace zarbel::audio
