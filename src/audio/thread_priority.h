// SPDX-License-Identifier: GPL-3.0-or-later
// Raising the scheduling of the engine's threads, for a normal user as for root.
// The output thread asks for real-time scheduling, the decoder thread for a raised
// nice value; each takes the first of these that works, silently:
//   real-time directly (root, or a user whose RLIMIT_RTPRIO allows it)
//   real-time through RealtimeKit on the system bus (a desktop user)
//   a raised nice value directly, then through RealtimeKit
//   nothing: the thread runs as it was.
// Real-time threads run under RLIMIT_RTTIME (set here, as RealtimeKit requires): one
// that spins without blocking for that long is killed, so only a thread that
// blocks every period (the output) is made real-time. The decoder opens files and
// loads soundfonts (170 ms of CPU for a large one), so it gets the nice value only.
#pragma once
#include <sys/types.h>

#include <string>

namespace zarbel::audio {

enum class ThreadRole { Output, Decoder };

struct Scheduling {
  bool realtime = false;
  int priority = 0;  // the real-time priority, or the nice value
  // "real-time 10 (RealtimeKit)", "nice -11 (direct)", "unchanged": for reports.
  std::string how;
};

// Any thread except the output callback (a bus call may block for up to a second).
// `tid` is a thread of this process (gettid()).
Scheduling RaiseThread(pid_t tid, ThreadRole role);
// The same through RealtimeKit alone, for a process that could do it directly (root).
Scheduling RaiseThreadThroughBus(pid_t tid, ThreadRole role);

// The calling thread's id, for RaiseThread; a plain system call, fine in the output
// callback.
pid_t CurrentThreadId();

}  // namespace zarbel::audio
