// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analysis_worker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "audio/foreground_work.h"

namespace analysis {

namespace {

// A cache file that could not be written is tried again after this many measurements.
constexpr unsigned kRetrySaveAfter = 50;
// At most this many background threads, however many processors there are.
constexpr int kMostThreads = 4;

// Processors this process may run on: its affinity, limited by a cgroup's quota.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  std::ifstream limit("/sys/fs/cgroup/cpu.max");
  std::string quota;
  long long period = 0;
  if (limit >> quota >> period && quota != "max" && period > 0) {
    const long long allowed = (std::atoll(quota.c_str()) + period - 1) / period;
    if (allowed > 0 && allowed < cores) cores = static_cast<int>(allowed);
  }
  return std::max(cores, 1);
}

void LowerOwnPriority() {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
  // Where SCHED_IDLE is refused, the niceness still yields to everything else.
  setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

long long ThreadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

int AnalysisWorker::ThreadsFor(int cores) { return std::clamp(cores - 1, 1, kMostThreads); }

int AnalysisWorker::BackgroundThreads() { return ThreadsFor(UsableCores()); }

AnalysisWorker::AnalysisWorker(std::string cacheFile, Deliver deliver, Lane lane, int threads)
    : deliver_(std::move(deliver)),
      lane_(lane),
      cache_(lane == Lane::Urgent ? std::string() : std::move(cacheFile)) {
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this, i] { Run(i == 0); });
}

AnalysisWorker::~AnalysisWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    cancel_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  if (lane_ != Lane::Background) return;
  // Measurements handed over to be kept are kept, also when the queue is abandoned.
  std::lock_guard<std::mutex> lock(cacheMutex_);
  for (const Job& job : queue_) KeepIn(job);
  savesHeldOff_ = 0;
  if (cache_.Dirty()) SaveCache();
}

void AnalysisWorker::Add(MeasureRequest request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(request), std::nullopt});
  }
  wake_.notify_one();
}

void AnalysisWorker::Keep(MeasureRequest request, const Loudness& loudness) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_front({std::move(request), loudness});
  }
  wake_.notify_one();
}

void AnalysisWorker::KeepIn(const Job& job) {
  if (!job.keep) return;
  if (const std::optional<CacheKey> key = CacheKeyOf(job.request)) cache_.Put(*key, *job.keep);
}

void AnalysisWorker::SaveCache() {
  if (savesHeldOff_ > 0) {
    --savesHeldOff_;
    return;
  }
  if (!cache_.Save() && cache_.Dirty()) savesHeldOff_ = kRetrySaveAfter;
  written_.store(cache_.Written());
}

void AnalysisWorker::Run(bool first) {
  const bool background = lane_ == Lane::Background;
  if (background) LowerOwnPriority();
  if (first) {
    if (background) {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      cache_.Load();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      loaded_ = true;
    }
    wake_.notify_all();
  }
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || (loaded_ && !queue_.empty()); });
      if (stop_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    if (job.keep) {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      KeepIn(job);
      SaveCache();
      continue;
    }
    Handle(job.request);
  }
}

void AnalysisWorker::Handle(const MeasureRequest& request) {
  MeasureResult result;
  result.path = request.path;
  const std::optional<CacheKey> key = CacheKeyOf(request);
  if (key) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    result.loudness = cache_.Find(*key);
  }
  // Kept by an older version (positions in milliseconds, another rule, no outro): measured again
  // (its level serves meanwhile, from the file as read at start-up).
  if (result.loudness && !result.loudness->current) result.loudness.reset();
  result.fromCache = result.loudness.has_value();
  if (!result.fromCache) {
    // Entries being opened go first: their rows wait for it, and decoding here would
    // take the memory and disk they need.
    if (lane_ == Lane::Background) zarbel::audio::ForegroundWork::WaitUntilNone(cancel_);
    if (cancel_) return;
    const long long start = ThreadCpuMicros();
    result.loudness = MeasureItem(request, cancel_);
    cpuMicros_ += ThreadCpuMicros() - start;
    if (cancel_) return;  // cut short: neither kept nor reported
    ++measured_;
    if (key && result.loudness) {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      cache_.Put(*key, *result.loudness);
      if (lane_ == Lane::Background) SaveCache();
    }
  }
  deliver_(std::move(result));
}

}  // namespace analysis
