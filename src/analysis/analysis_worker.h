// One thread that measures queued items, one at a time, in the order they were queued.
// A background worker answers items already in its cache from it and keeps the cache
// file; it runs at the lowest priority the system has (SCHED_IDLE, nice 19), so it only
// gets the processor when playback and the window have none to spare, and it measures
// nothing while playlist entries are being opened (foreground work). An urgent worker
// measures the tracks about to play at the process's normal priority, keeps no cache
// and waits for nothing; its results are handed to a background worker (Keep).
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
  enum class Lane { Background, Urgent };
  // An urgent worker ignores `cacheFile`.
  AnalysisWorker(std::string cacheFile, Deliver deliver, Lane lane = Lane::Background);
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

 private:
  struct Job {
    MeasureRequest request;
    std::optional<Loudness> keep;  // set: a Keep
  };
  void Run();
  static void KeepIn(const Job& job, LoudnessCache& cache);
  void Handle(const MeasureRequest& request, LoudnessCache& cache);

  Deliver deliver_;
  std::string cacheFile_;
  std::mutex mutex_;  // guards queue_ and stop_
  std::condition_variable wake_;
  const Lane lane_;
  std::deque<Job> queue_;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};  // set with stop_, read inside a measurement
  std::atomic<unsigned long> measured_{0};
  std::atomic<long long> cpuMicros_{0};
  std::thread thread_;
};

}  // namespace analysis
