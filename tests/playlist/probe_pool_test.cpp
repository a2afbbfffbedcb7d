// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/probe_pool.h"

#include "audio/foreground_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarbel::audio::EntryProbe;
using zarbel::audio::ForegroundWork;

// A prober that gives each path's length in ms and holds "hold" paths until let go;
// it records the order and the threads of the probes it ran.
class FakeProber {
 public:
  EntryProbe operator()(const ProbeJob& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Recorded before the gate, so AwaitStarted() sees a probe that is still held, and Order()
    // lists probes by their start, not by their finish.
    order_.push_back(job.path);
    threads_.push_back(std::this_thread::get_id());
    started_.notify_all();
    // rfind from position 0 is a prefix test. The wait lets go of mutex_, so other probes can
    // start and the lists can be read while this one is held; once open_ is true, later "hold"
    // paths pass straight through.
    if (job.path.rfind("hold", 0) == 0) gate_.wait(lock, [this] { return open_; });
    EntryProbe probe;
    probe.opens = EntryProbe::Opens::Stream;
    probe.info.lengthMs = static_cast<long>(job.path.size());
    return probe;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    gate_.notify_all();
  }
  // Counts every start since the fake was made, so it returns at once when enough probes have
  // already begun.
  void AwaitStarted(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    started_.wait(lock, [&] { return order_.size() >= count; });
  }
  std::vector<std::string> Order() {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable gate_, started_;
  bool open_ = false;
  std::vector<std::string> order_;
  std::vector<std::thread::id> threads_;
};

// Holds the fake by reference: it must outlive the pool, so each test declares it before the pool.
ProbePool::Prober Use(FakeProber& fake) {
  return [&fake](const ProbeJob& job) { return fake(job); };
}

// Takes ready results until `count` have come (or a few seconds have passed).
std::vector<std::pair<ProbePool::Ticket, EntryProbe>> Collect(ProbePool& pool, std::size_t count) {
  std::vector<std::pair<ProbePool::Ticket, EntryProbe>> all;
  // The deadline turns a lost result into a short list instead of a hang, so callers assert the
  // size before they look inside.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (all.size() < count && std::chrono::steady_clock::now() < until) {
    for (auto& result : pool.TakeReady(1000)) all.push_back(std::move(result));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return all;
}

TEST(ProbePool, EveryJobEndsOnceWithItsOwnResultAndIsAnnouncedSparingly) {
  FakeProber fake;
  std::atomic<int> notices{0};
  ProbePool pool(2, Use(fake), [&] { ++notices; });
  std::vector<ProbePool::Ticket> tickets;
  for (int i = 0; i < 200; ++i) tickets.push_back(pool.Submit({std::string(i + 1, 'x'), true}));
  const auto results = Collect(pool, 200);
  ASSERT_EQ(results.size(), 200u);
  for (const auto& [ticket, probe] : results) {
    // Tickets are taken to be consecutive: the first has index 0 and a path of one character, the
    // last has index 199 and 200 characters, so a mixed-up result shows as a wrong length.
    const auto index = static_cast<long>(ticket - tickets.front());
    EXPECT_EQ(probe.info.lengthMs, index + 1) << "ticket " << ticket;
  }
  EXPECT_EQ(pool.Outstanding(), 0u);
  EXPECT_GE(notices.load(), 1);
  EXPECT_LT(notices.load(), 200);  // one notice stands for every result not yet taken
  EXPECT_TRUE(pool.TakeReady(10).empty());
}

TEST(ProbePool, TakeRunsAWaitingJobHereAndWaitsForARunningOne) {
  FakeProber fake;
  ProbePool pool(1, Use(fake), [] {});
  const ProbePool::Ticket held = pool.Submit({"hold-a", true});
  const ProbePool::Ticket queued = pool.Submit({"queued", true});
  fake.AwaitStarted(1);  // the one worker is held on the first job

  // The only worker is blocked, so this can return only if Take() runs the probe on the calling
  // thread; that makes it the latest entry in Threads().
  const auto mine = pool.Take(queued);
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(mine->info.lengthMs, 6);
  EXPECT_EQ(fake.Threads().back(), std::this_thread::get_id());

  // Take(held) blocks this thread, so another one has to open the gate; the pause makes it likely
  // that Take() is already waiting by then.
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fake.Open();
  });
  const auto waited = pool.Take(held);
  letGo.join();
  ASSERT_TRUE(waited.has_value());
  EXPECT_EQ(waited->info.lengthMs, 6);
  EXPECT_NE(fake.Threads().front(), std::this_thread::get_id());
  EXPECT_FALSE(pool.Take(held).has_value());  // taken once only
  EXPECT_TRUE(pool.TakeReady(10).empty());
  EXPECT_EQ(pool.Outstanding(), 0u);
  EXPECT_FALSE(ForegroundWork::Any());
}

TEST(ProbePool, CancelledJobsAreNeitherRunNorReportedAndPreferredOnesGoFirst) {
  FakeProber fake;
  ProbePool pool(1, Use(fake), [] {});
  const ProbePool::Ticket running = pool.Submit({"hold-running", true});
  // "hold-running" must have begun before it is cancelled below: a running probe finishes and
  // stays in Order(), but its result is dropped.
  fake.AwaitStarted(1);
  const ProbePool::Ticket a = pool.Submit({"a", true});
  const ProbePool::Ticket b = pool.Submit({"bb", true});
  const ProbePool::Ticket c = pool.Submit({"ccc", true});
  const ProbePool::Ticket d = pool.Submit({"dddd", true});
  pool.Cancel(b);
  pool.Cancel(running);
  pool.Prefer(d);
  pool.Prefer(c);                      // the latest preferred goes first
  pool.Prefer(b);                      // cancelled: no effect
  EXPECT_TRUE(ForegroundWork::Any());  // background work stands aside meanwhile
  fake.Open();
  const auto results = Collect(pool, 3);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].first, c);
  EXPECT_EQ(results[1].first, d);
  EXPECT_EQ(results[2].first, a);
  EXPECT_EQ(fake.Order(), (std::vector<std::string>{"hold-running", "ccc", "dddd", "a"}));
  EXPECT_FALSE(pool.Take(running).has_value());
  EXPECT_EQ(pool.Outstanding(), 0u);
  EXPECT_FALSE(ForegroundWork::Any());  // the cancelled ones count as done too
}

TEST(ProbePool, ClosingDropsWaitingJobsAndWaitsForTheRunningOnes) {
  FakeProber fake;
  // Owned by pointer so that the test can destroy the pool at a chosen moment and check the fake
  // afterwards.
  auto pool = std::make_unique<ProbePool>(2, Use(fake), [] {});
  pool->Submit({"hold-1", true});
  pool->Submit({"hold-2", true});
  for (int i = 0; i < 1000; ++i) pool->Submit({"later", true});
  // With both workers held, none of the 1000 later jobs can start before the gate opens.
  fake.AwaitStarted(2);
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    fake.Open();
  });
  pool.reset();
  letGo.join();
  // Two starts mean that the workers, once released by Open(), did not go on to the queue.
  EXPECT_EQ(fake.Order().size(), 2u);
  EXPECT_FALSE(ForegroundWork::Any());
}

}  // namespace
