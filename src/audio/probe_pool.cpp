// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/probe_pool.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "audio/foreground_work.h"

namespace {
// Below the GUI thread and the decoders, above the loudness measurement: probes fill in
// rows, but a window that answers and sound that plays come first.
constexpr int kWorkerNice = 10;
}  // namespace

// No thread starts here; StartWorkers does that later. A thread count below one becomes one, since
// a pool without workers would leave its jobs waiting until Take.
ProbePool::ProbePool(int threads, Prober prober, std::function<void()> notify)
    : prober_(std::move(prober)),
      notify_(std::move(notify)),
      threadCount_(threads < 1 ? 1 : threads) {}

ProbePool::~ProbePool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  work_.notify_all();
  // A worker leaves its loop only at the wait in Work, so one inside the prober finishes that job
  // first, and may still call notify_ while this join blocks.
  for (std::thread& thread : threads_) thread.join();
  Finish(unfinished_);  // the jobs left waiting
}

ProbePool::Ticket ProbePool::Submit(ProbeJob job) {
  std::vector<ProbeJob> one;
  one.push_back(std::move(job));
  return Submit(std::move(one)).front();
}

std::vector<ProbePool::Ticket> ProbePool::Submit(std::vector<ProbeJob> jobs) {
  std::vector<Ticket> tickets;
  tickets.reserve(jobs.size());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (ProbeJob& job : jobs) {
      const Ticket ticket = ++last_;
      Job entry;
      entry.job = std::move(job);
      jobs_.emplace(ticket, std::move(entry));
      waiting_.push_back(ticket);
      tickets.push_back(ticket);
    }
    // Counted while the lock is still held, before a worker can end one of these jobs: Finish
    // subtracts from an unsigned count, which would wrap if it came first.
    unfinished_ += tickets.size();
    zarbel::audio::ForegroundWork::Add(tickets.size());
    // Threads cost nothing until a playlist has entries to open.
    if (!tickets.empty()) StartWorkers();
  }
  if (tickets.size() == 1) work_.notify_one();
  else if (!tickets.empty()) work_.notify_all();
  return tickets;
}

// The ticket also stays in waiting_, where NextWaiting skips it once it has run. Preferring 7,
// then 9, then 7 again gives the order 7, 9, and the oldest 7 is discarded as stale.
void ProbePool::Prefer(Ticket ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = jobs_.find(ticket);
  if (found == jobs_.end() || found->second.state != State::Waiting) return;
  if (!preferred_.empty() && preferred_.back() == ticket) return;
  preferred_.push_back(ticket);
}

void ProbePool::Cancel(Ticket ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = jobs_.find(ticket);
  if (found == jobs_.end()) return;
  if (found->second.state == State::Waiting) Finish(1);
  // A running job keeps its entry, marked Dropped, and whoever runs it calls Finish and erases it.
  // A waiting or ready one goes at once; its ticket stays behind in the queues, whose readers skip
  // tickets they cannot find.
  if (found->second.state == State::Running) found->second.state = State::Dropped;
  else jobs_.erase(found);
}

std::optional<zarbel::audio::EntryProbe> ProbePool::Take(Ticket ticket) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto found = jobs_.find(ticket);
  if (found == jobs_.end() || found->second.state == State::Dropped) return std::nullopt;
  if (found->second.state == State::Waiting) {
    const ProbeJob job = found->second.job;
    // Marked before the lock is released, because NextWaiting hands out only Waiting jobs:
    // otherwise a worker could probe the same file at the same time.
    found->second.state = State::Running;
    lock.unlock();
    zarbel::audio::EntryProbe result = prober_(job);
    lock.lock();
    Finish(1);
    // Erased by ticket, as a Submit during the probe may have rehashed the map and made the
    // iterator invalid.
    jobs_.erase(ticket);
    return result;
  }
  // ended_ serves all jobs, so a wake-up may be for another one; each pass looks the ticket up
  // afresh.
  ended_.wait(lock, [&] {
    found = jobs_.find(ticket);
    return found == jobs_.end() || found->second.state != State::Running;
  });
  if (found == jobs_.end() || found->second.state != State::Ready) return std::nullopt;
  zarbel::audio::EntryProbe result = std::move(found->second.result);
  jobs_.erase(found);
  return result;
}

std::vector<std::pair<ProbePool::Ticket, zarbel::audio::EntryProbe>> ProbePool::TakeReady(
    std::size_t most) {
  std::vector<std::pair<Ticket, zarbel::audio::EntryProbe>> taken;
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared even when `most` leaves results behind. With five ready and `most` 3, the other two
  // bring no call of notify_ until another job ends, so the owner has to come back for them.
  announced_ = false;
  while (!ready_.empty() && taken.size() < most) {
    const Ticket ticket = ready_.front();
    ready_.pop_front();
    const auto found = jobs_.find(ticket);
    if (found == jobs_.end() || found->second.state != State::Ready) continue;
    taken.emplace_back(ticket, std::move(found->second.result));
    jobs_.erase(found);
  }
  return taken;
}

std::size_t ProbePool::Outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

void ProbePool::Hold() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void ProbePool::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    // Jobs submitted during a hold may have found no threads to run them; this makes up for the
    // start that StartWorkers refused then.
    if (!waiting_.empty()) StartWorkers();
  }
  work_.notify_all();
}

void ProbePool::StartWorkers() {
  if (held_ || !threads_.empty()) return;
  for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Work(); });
}

void ProbePool::Finish(std::size_t jobs) {
  unfinished_ -= jobs;
  zarbel::audio::ForegroundWork::Done(jobs);
}

ProbePool::Ticket ProbePool::NextWaiting() {
  const auto waits = [this](Ticket ticket) {
    const auto found = jobs_.find(ticket);
    return found != jobs_.end() && found->second.state == State::Waiting;
  };
  while (!preferred_.empty()) {
    const Ticket ticket = preferred_.back();
    preferred_.pop_back();
    if (waits(ticket)) return ticket;
  }
  while (!waiting_.empty()) {
    const Ticket ticket = waiting_.front();
    waiting_.pop_front();
    if (waits(ticket)) return ticket;
  }
  return 0;
}

void ProbePool::Work() {
  // On Linux a nice value belongs to a single thread, so giving the thread's id lowers this worker
  // alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kWorkerNice);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Ticket ticket = 0;
    // The test itself takes the ticket off its queue, so a ticket it yields must be run. closing_
    // comes first, so a closing pool takes none.
    work_.wait(lock, [&] { return closing_ || (ticket = NextWaiting()) != 0; });
    if (closing_) return;
    Job& job = jobs_.at(ticket);
    job.state = State::Running;
    const ProbeJob what = job.job;
    lock.unlock();
    zarbel::audio::EntryProbe result = prober_(what);
    lock.lock();
    Finish(1);
    // The map may have grown meanwhile: look the job up again.
    const auto found = jobs_.find(ticket);
    bool announce = false;
    if (found != jobs_.end()) {
      if (found->second.state == State::Dropped) {
        jobs_.erase(found);
      } else {
        found->second.state = State::Ready;
        found->second.result = std::move(result);
        ready_.push_back(ticket);
        announce = !announced_;
        announced_ = true;
      }
    }
    ended_.notify_all();
    if (announce && notify_) {
      // The mutex is not recursive: a notify_ that called back into the pool with the lock held
      // would deadlock.
      lock.unlock();
      notify_();
      lock.lock();
    }
  }
}
