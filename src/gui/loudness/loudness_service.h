// The program's side of the loudness measurements: queues playlist entries for the
// background worker and keeps what arrives, for the decks' plans and the row tooltips.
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

  MeasureState StateOf(const std::string& path) const;
  // The measurement, once it has arrived; null before and when it failed.
  const Loudness* Find(const std::string& path) const;
  std::string TipFor(const std::string& path) const {
    return LoudnessTip(StateOf(path), Find(path), settings);
  }

  // Measurements queued and not yet back.
  std::size_t Outstanding() const { return outstanding_; }
  const AnalysisWorker& Worker() const { return *worker_; }
  // Called after each arrival (for the views and for tests).
  std::function<void(const std::string& path)> onArrival;

  LevelSettings settings;

 private:
  struct Entry {
    MeasureState state = MeasureState::Pending;
    Loudness loudness;
  };
  void Arrived(const MeasureResult& result);
  void CollectArrivals();

  std::unordered_map<std::string, Entry> entries_;
  std::size_t outstanding_ = 0;
  // Results wait here for the GUI thread's collecting timer. The worker runs at the
  // lowest priority and can be held off the processor for long while it holds this
  // lock, so the GUI thread only ever tries it and never waits for it (nor shares any
  // toolkit lock with the worker, as posting an event would).
  std::mutex inboxMutex_;
  std::vector<MeasureResult> inbox_;
  wxTimer collect_;
  std::unique_ptr<AnalysisWorker> worker_;
};

}  // namespace analysis
