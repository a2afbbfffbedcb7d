#include "analysis/analysis_worker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

#include "audio/foreground_work.h"

namespace analysis {

namespace {

// Unsaved measurements are written out after this many, and whenever the queue empties.
constexpr unsigned kSaveEvery = 50;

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

AnalysisWorker::AnalysisWorker(std::string cacheFile, Deliver deliver, Lane lane)
    : deliver_(std::move(deliver)),
      cacheFile_(lane == Lane::Urgent ? std::string() : std::move(cacheFile)),
      lane_(lane) {
  thread_ = std::thread([this] { Run(); });
}

AnalysisWorker::~AnalysisWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    cancel_ = true;
  }
  wake_.notify_one();
  thread_.join();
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

void AnalysisWorker::KeepIn(const Job& job, LoudnessCache& cache) {
  if (!job.keep) return;
  if (const std::optional<CacheKey> key = CacheKeyOf(job.request)) cache.Put(*key, *job.keep);
}

void AnalysisWorker::Run() {
  const bool background = lane_ == Lane::Background;
  if (background) LowerOwnPriority();
  LoudnessCache cache(cacheFile_);
  if (background) cache.Load();
  unsigned unsaved = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty() && background && cache.Dirty()) {
        lock.unlock();
        cache.Save();
        unsaved = 0;
        lock.lock();
      }
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    if (job.keep) {
      KeepIn(job, cache);
      continue;
    }
    const unsigned long before = measured_.load();
    Handle(job.request, cache);
    if (background && measured_.load() != before && ++unsaved >= kSaveEvery) {
      cache.Save();
      unsaved = 0;
    }
  }
  if (!background) return;
  // Measurements handed over to be kept are kept, also when the queue is abandoned.
  std::deque<Job> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    left.swap(queue_);
  }
  for (const Job& job : left) KeepIn(job, cache);
  if (cache.Dirty()) cache.Save();
}

void AnalysisWorker::Handle(const MeasureRequest& request, LoudnessCache& cache) {
  MeasureResult result;
  result.path = request.path;
  const std::optional<CacheKey> key = CacheKeyOf(request);
  if (key) result.loudness = cache.Find(*key);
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
    if (key && result.loudness) cache.Put(*key, *result.loudness);
  }
  deliver_(std::move(result));
}

}  // namespace analysis
