// SPDX-License-Identifier: GPL-3.0-or-later
// Threads that measure queued items, each one item at a time, taken in the order they
// were queued (with one thread, results come in that order too). A background worker
// answers items already in its cache from it and keeps the cache file, appending each
// measurement as it is made; its threads run at the lowest priority the system has
// (SCHED_IDLE, nice 19), so they only get a processor that playback and the window
// leave idle, and they measure nothing while playlist entries are being opened
// (foreground work). An urgent worker measures the tracks about to play at the
// process's normal priority, keeps no cache and waits for nothing; its results are
// handed to a background worker (Keep).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyser.h"
#include "analysis/loudness_cache.h"

namespace analysis {

struct MeasureResult {
  std::string path;                  // the request's path
  std::optional<Loudness> loudness;  // nullopt: could not be measured
  bool fromCache = false;
};

class AnalysisWorker {
 public:
  // `deliver` runs on the worker thread, once per request, in order.
  using Deliver = std::function<void(MeasureResult)>;
  enum class Lane { Background, Urgent };
  // An urgent worker ignores `cacheFile`. `threads` measure at once (at least one).
  AnalysisWorker(std::string cacheFile, Deliver deliver, Lane lane = Lane::Background,
                 int threads = 1);
  // Abandons the measurement under way and the queue, saves the cache, joins.
  ~AnalysisWorker();
  AnalysisWorker(const AnalysisWorker&) = delete;
  AnalysisWorker& operator=(const AnalysisWorker&) = delete;

  // Any thread.
  void Add(MeasureRequest request);
  // Any thread: puts a measurement made elsewhere into the cache, before the requests
  // queued (one of them may be for the same item). Nothing is delivered for it.
  void Keep(MeasureRequest request, const Loudness& loudness);

  // Any thread: items decoded so far (not answered from the cache), and the
  // processor time the thread has used for them.
  unsigned long Measured() const { return measured_.load(); }
  double CpuSeconds() const { return cpuMicros_.load() / 1e6; }
  int Threads() const { return static_cast<int>(threads_.size()); }
  // Bytes written to the cache file so far.
  unsigned long long CacheBytesWritten() const { return written_.load(); }

  // How many background threads measure on this machine: one per processor this
  // process may use, less one left for playback and the window, and at most a few.
  static int BackgroundThreads();
  static int ThreadsFor(int cores);

 private:
  struct Job {
    MeasureRequest request;
    std::optional<Loudness> keep;  // set: a Keep
  };
  // `first`: the thread that reads the cache file before any thread takes a job.
  void Run(bool first);
  // With cacheMutex_ held.
  void KeepIn(const Job& job);
  void SaveCache();
  void Handle(const MeasureRequest& request);

  Deliver deliver_;
  const Lane lane_;
  std::mutex mutex_;  // guards queue_, loaded_ and stop_
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool loaded_ = false;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};  // set with stop_, read inside a measurement
  std::atomic<unsigned long> measured_{0};
  std::atomic<long long> cpuMicros_{0};
  std::mutex cacheMutex_;  // guards cache_ and savesHeldOff_; never held while measuring
  LoudnessCache cache_;
  unsigned savesHeldOff_ = 0;  // after a failed save, puts before the next try
  std::atomic<unsigned long long> written_{0};
  std::vector<std::thread> threads_;
};

}  // namespace analysis
