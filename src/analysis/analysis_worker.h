// One low-priority thread that measures queued items, one at a time, in the order
// they were queued. Items already in the cache are answered from it. The thread runs
// at the lowest priority the system has (SCHED_IDLE, nice 19), so it only gets the
// processor when playback and the window have none to spare; and it measures nothing
// while playlist entries are being opened (foreground work).
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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
  AnalysisWorker(std::string cacheFile, Deliver deliver);
  // Abandons the measurement under way and the queue, saves the cache, joins.
  ~AnalysisWorker();
  AnalysisWorker(const AnalysisWorker&) = delete;
  AnalysisWorker& operator=(const AnalysisWorker&) = delete;

  // Any thread.
  void Add(MeasureRequest request);

  // Any thread: items decoded so far (not answered from the cache), and the
  // processor time the thread has used for them.
  unsigned long Measured() const { return measured_.load(); }
  double CpuSeconds() const { return cpuMicros_.load() / 1e6; }

 private:
  void Run();
  void Handle(const MeasureRequest& request, LoudnessCache& cache);

  Deliver deliver_;
  std::string cacheFile_;
  std::mutex mutex_;  // guards queue_ and stop_
  std::condition_variable wake_;
  std::deque<MeasureRequest> queue_;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};  // set with stop_, read inside a measurement
  std::atomic<unsigned long> measured_{0};
  std::atomic<long long> cpuMicros_{0};
  std::thread thread_;
};

}  // namespace analysis
