// SPDX-License-Identifier: GPL-3.0-or-later
// A few worker threads that probe files in turn, by ticket. Jobs wait in the order
// they came, except that a preferred one (a row about to be seen) goes first. The
// owner learns through `notify` that results are ready and takes them on its own
// thread; a result can also be waited for, which runs a job no worker has begun on
// the caller's thread. Every member may be called from any one owner thread; the
// workers call only the prober and `notify`. Jobs waiting or running count as
// foreground work, which background work yields to.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/entry_probe.h"

struct ProbeJob {
  std::string path;
  bool midiAsStream = true;
};

class ProbePool {
 public:
  using Ticket = std::uint64_t;  // never 0
  using Prober = std::function<zarbel::audio::EntryProbe(const ProbeJob&)>;

  // `notify` runs on a worker when a result is ready and none has been announced since
  // the owner last took results; it must only post a message, never wait.
  ProbePool(int threads, Prober prober, std::function<void()> notify);
  // Drops the waiting jobs and waits for those under way.
  ~ProbePool();
  ProbePool(const ProbePool&) = delete;
  ProbePool& operator=(const ProbePool&) = delete;

  Ticket Submit(ProbeJob job);
  // Many jobs at once, in order; their tickets follow one another.
  std::vector<Ticket> Submit(std::vector<ProbeJob> jobs);
  // A job still waiting goes before all others (the latest preferred first).
  void Prefer(Ticket ticket);
  // The job's result will not be wanted: a waiting job is dropped, a running one's
  // result thrown away.
  void Cancel(Ticket ticket);
  // The job's result, waiting for a worker that runs it or running it here when none
  // has begun; nullopt for a ticket that was cancelled, taken or never given.
  std::optional<zarbel::audio::EntryProbe> Take(Ticket ticket);
  // Up to `most` results that are ready, in the order they became ready.
  std::vector<std::pair<Ticket, zarbel::audio::EntryProbe>> TakeReady(std::size_t most);
  // Jobs given and not yet taken or cancelled.
  std::size_t Outstanding() const;
  // While held, jobs wait and no worker begins one (Take still runs a job here); Release
  // lets the workers start on them. A new pool is not held.
  void Hold();
  void Release();

 private:
  enum class State : unsigned char { Waiting, Running, Ready, Dropped };
  struct Job {
    ProbeJob job;
    State state = State::Waiting;
    zarbel::audio::EntryProbe result;
  };
  void Work();
  // With the lock held: the next waiting ticket, or 0.
  Ticket NextWaiting();
  // With the lock held: jobs that no longer wait or run (see ForegroundWork).
  void Finish(std::size_t jobs);
  // With the lock held: the workers, unless they run already or the pool is held.
  void StartWorkers();

  const Prober prober_;
  const std::function<void()> notify_;
  const int threadCount_;
  mutable std::mutex mutex_;
  std::condition_variable work_;   // a job waits, or the pool closes
  std::condition_variable ended_;  // a running job has ended
  std::unordered_map<Ticket, Job> jobs_;
  std::deque<Ticket> waiting_;     // in the order given; holds stale tickets too
  std::vector<Ticket> preferred_;  // latest last; holds stale tickets too
  std::deque<Ticket> ready_;       // in the order they ended; holds stale tickets too
  bool announced_ = false;         // notify ran and the owner has not taken results since
  bool closing_ = false;
  bool held_ = false;
  Ticket last_ = 0;
  std::size_t unfinished_ = 0;        // jobs waiting or running
  std::vector<std::thread> threads_;  // started with the first job
};
