// SPDX-License-Identifier: GPL-3.0-or-later
// The program's side of the loudness measurements: queues playlist entries for the
// background worker, the tracks about to play for the urgent one, and keeps what
// arrives, for the decks' plans and the row tooltips. What the cache file held when the
// program started is known at once, before the background worker gets to it.
// GUI thread only.
#pragma once
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/analysis_worker.h"
#include "rules/loudness/loudness_rules.h"

namespace analysis {

class LoudnessService : public wxEvtHandler {
 public:
  explicit LoudnessService(const std::string& cacheFile);
  // Stops the worker first, so no result can arrive for an object that is gone.
  ~LoudnessService() override;

  // Queues the entry's measurement unless it is known or queued already. CD tracks are
  // measured from disc images only: reading a whole track from a drive would fight the
  // deck that plays from it.
  void Request(const std::string& path);
  // Measures the entry before any other, at normal priority, unless it is known (or
  // being measured so) already; its result is collected within a few milliseconds.
  void RequestFirst(const std::string& path);

  MeasureState StateOf(const std::string& path) const;
  // The measurement, once it has arrived or when the cache file held it for the file as
  // it is now; null before and when it failed.
  const Loudness* Find(const std::string& path) const;
  std::string TipFor(const std::string& path) const {
    return LoudnessTip(StateOf(path), Find(path), settings);
  }

  // Measurements queued and not yet back.
  std::size_t Outstanding() const { return outstanding_; }
  const AnalysisWorker& Worker() const { return *worker_; }
  // Items decoded for a measurement by either worker (not answered from a cache).
  unsigned long Decoded() const { return worker_->Measured() + urgent_->Measured(); }
  // Called after each arrival (for the views and for tests).
  std::function<void(const std::string& path)> onArrival;

  LevelSettings settings;

 private:
  struct Entry {
    MeasureState state = MeasureState::Pending;
    Loudness loudness;
    bool urgent = false;  // asked of the urgent worker
  };
  // The request for an entry; false for one that cannot be measured (a CD track
  // without a disc image).
  static bool RequestFor(const std::string& path, MeasureRequest* request);
  void Queued(const std::string& path, bool urgent);
  void Arrived(const MeasureResult& result);
  void CollectArrivals();
  const Loudness* FromCacheFile(const std::string& path) const;

  std::unordered_map<std::string, Entry> entries_;
  std::size_t outstanding_ = 0;
  std::size_t urgentOutstanding_ = 0;
  // The cache file as it was read at start-up, and what it gave for each path asked
  // (looked up once per path: a stat of the file).
  LoudnessCache startCache_;
  mutable std::unordered_map<std::string, std::optional<Loudness>> fromCacheFile_;
  // Results wait here for the GUI thread's collecting timer. The worker runs at the
  // lowest priority and can be held off the processor for long while it holds this
  // lock, so the GUI thread only ever tries it and never waits for it (nor shares any
  // toolkit lock with the worker, as posting an event would).
  std::mutex inboxMutex_;
  std::vector<MeasureResult> inbox_;
  wxTimer collect_;
  std::unique_ptr<AnalysisWorker> worker_;
  std::unique_ptr<AnalysisWorker> urgent_;
};

}  // namespace analysis
