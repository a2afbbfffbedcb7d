// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the output open exactly while there is something to mix, and brings it
// back when it is lost. An open device wakes its threads every period even when it
// plays silence; once the mixer has had nothing to do for a while (no voices, or
// every voice paused) the device is closed, and it is opened again when a voice is
// posted or resumed. A device whose sound
// server went away is closed and reopened until the server is back; the voices
// wait where they were meanwhile.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_port.h"

namespace zarbel::audio {

class Mixer;

// How the keeper paces itself. The defaults are the program's; tests shorten them.
struct KeeperTimes {
  // How often an open output is looked at (lost? idle?). Short, so that little of
  // a voice is mixed into a lost output before it is noticed.
  std::chrono::milliseconds check{100};
  // An output idle this long is closed: long enough that a track handed over at
  // the next deck tick keeps it open.
  std::chrono::milliseconds idleBeforeClosing{500};
  // A lost output that cannot be reopened is tried again this often.
  std::chrono::milliseconds retry{500};
  // A lost output not restored within this time is reported (once).
  std::chrono::milliseconds reportAfter{3000};
};

class OutputKeeper {
 public:
  // Opens the output the first time: null when no output at all can be opened.
  using Opener = std::function<std::unique_ptr<OutputPort>()>;

  // GUI thread. Takes over an open output; from now on only the keeper's thread
  // opens and closes it.
  OutputKeeper(std::unique_ptr<OutputPort> output, Mixer& mixer, KeeperTimes times = {});
  // GUI thread. Returns at once: the output is opened on the keeper's thread, so a
  // sound server that does not answer holds up nobody. Voices posted meanwhile wait,
  // as for a lost output.
  OutputKeeper(Opener open, Mixer& mixer, KeeperTimes times = {});
  ~OutputKeeper();  // GUI thread: joins the thread, then the output goes
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  // GUI thread, after posting a voice to the mixer, or a resume or stop of one.
  // Returns at once; the output opens on the keeper's thread.
  void Need();
  // Any thread: the first opening has been tried (at once for an output taken over).
  bool Tried() const { return state_.load(std::memory_order_acquire) != State::Opening; }
  // Any thread: tried, and no output could be opened; nothing will ever play.
  bool Failed() const { return state_.load(std::memory_order_acquire) == State::Failed; }
  // Any thread: fixed when the output was first opened; empty before.
  std::string Problem() const;
  // Any thread: true once for each time the output was lost and could not be
  // restored within KeeperTimes::reportAfter; false again until it has been
  // restored and lost anew. Reopening goes on meanwhile.
  bool TakeLostReport() { return lostReport_.exchange(false, std::memory_order_acq_rel); }
  // Any thread: the device to open from the next opening on, the devices to choose
  // from ("default" first) and the once-only report that the chosen one could not be
  // opened and the default plays instead (see OutputPort).
  // A choice made while the first opening is under way counts from the next one.
  void Choose(const std::string& name);
  std::vector<std::string> Devices() const;
  bool TakeFallbackReport();
  // Any thread: the output is open and not lost.
  bool Playing() const { return playing_.load(std::memory_order_acquire); }

 private:
  using Clock = std::chrono::steady_clock;
  enum class State { Opening, Open, Failed };
  // Keeper's thread: the first opening. False when it failed.
  bool OpenFirst();
  void Run();
  // Keeper's thread, without the lock: one look at the output.
  void Look(bool needed, Clock::time_point now);

  std::unique_ptr<OutputPort> output_;  // the keeper's thread only, once it runs
  Opener open_;                         // until the first opening
  std::atomic<State> state_{State::Opening};
  // The output for the members any thread may call, once it is there.
  std::atomic<OutputPort*> port_{nullptr};
  Mixer& mixer_;
  const KeeperTimes times_;
  // Keeper's thread only.
  bool lost_ = false;           // lost and not yet reopened
  bool reported_ = false;       // this loss has been reported
  Clock::time_point lostAt_{};  // when it was noticed
  Clock::time_point idleSince_{};
  bool idleSeen_ = false;
  pid_t raised_ = 0;  // the callback thread whose scheduling was raised

  std::atomic<bool> lostReport_{false};
  std::atomic<bool> playing_{false};
  // Guards needs_, stop_ and pendingChoice_; never held while the output opens or closes.
  std::mutex mutex_;
  std::unique_ptr<std::string> pendingChoice_;  // chosen before the output was there
  std::condition_variable changed_;
  unsigned long needs_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zarbel::audio
