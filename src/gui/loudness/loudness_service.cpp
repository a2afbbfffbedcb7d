// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/loudness/loudness_service.h"

#include "audio/engine.h"
#include "audio/items.h"
#include "rules/audio/sound_source_rules.h"

namespace analysis {

namespace {
// How often the GUI thread looks for results while measurements are outstanding; faster
// while a track waits for its level to start.
constexpr int kCollectMs = 100;
constexpr int kUrgentCollectMs = 10;
}  // namespace

LoudnessService::LoudnessService(const std::string& cacheFile)
    : startCache_(cacheFile), collect_(this) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CollectArrivals(); });
  // Read here, once: a track started before the background worker has read the file (it
  // may be held off the processor for long) still finds its measurement.
  startCache_.Load();
  auto deliver = [this](MeasureResult result) {
    std::lock_guard<std::mutex> lock(inboxMutex_);  // a worker's thread
    inbox_.push_back(std::move(result));
  };
  worker_ = std::make_unique<AnalysisWorker>(cacheFile, deliver, AnalysisWorker::Lane::Background,
                                             AnalysisWorker::BackgroundThreads());
  urgent_ = std::make_unique<AnalysisWorker>(std::string(), deliver, AnalysisWorker::Lane::Urgent);
}

LoudnessService::~LoudnessService() {
  collect_.Stop();
  urgent_.reset();
  worker_.reset();
}

void LoudnessService::CollectArrivals() {
  std::vector<MeasureResult> arrived;
  {
    std::unique_lock<std::mutex> lock(inboxMutex_, std::try_to_lock);
    if (!lock) return;  // a worker holds it: the next tick looks again
    arrived.swap(inbox_);
  }
  for (const MeasureResult& result : arrived) Arrived(result);
  if (outstanding_ == 0) collect_.Stop();
  else if (urgentOutstanding_ == 0 && collect_.GetInterval() != kCollectMs)
    collect_.Start(kCollectMs);
}

bool LoudnessService::RequestFor(const std::string& path, MeasureRequest* request) {
  request->path = path;
  if (zarbel::audio::HasExtension(path, ".CDA")) {
    request->cdTrack = zarbel::audio::CdTrackNumberOf(path);
    request->cdDevice = zarbel::audio::CdDeviceFor(path[0]);
    if (request->cdTrack < 1 || !zarbel::audio::IsRegularFile(request->cdDevice)) return false;
  }
  return true;
}

void LoudnessService::Queued(const std::string& path, bool urgent) {
  Entry& entry = entries_[path];
  entry.urgent = urgent;
  ++outstanding_;
  if (urgent) ++urgentOutstanding_;
  const int period = urgentOutstanding_ > 0 ? kUrgentCollectMs : kCollectMs;
  if (!collect_.IsRunning() || collect_.GetInterval() != period) collect_.Start(period);
}

void LoudnessService::Request(const std::string& path) {
  if (path.empty() || entries_.count(path)) return;
  MeasureRequest request;
  if (!RequestFor(path, &request)) return;
  Queued(path, false);
  worker_->Add(std::move(request));
}

void LoudnessService::RequestFirst(const std::string& path) {
  if (path.empty() || Find(path)) return;
  const auto found = entries_.find(path);
  if (found != entries_.end() &&
      (found->second.urgent || found->second.state != MeasureState::Pending))
    return;
  MeasureRequest request;
  if (!RequestFor(path, &request)) return;
  if (found != entries_.end()) --outstanding_;  // queued in the background: counted again here
  Queued(path, true);
  urgent_->Add(std::move(request));
}

MeasureState LoudnessService::StateOf(const std::string& path) const {
  if (FromCacheFile(path)) return MeasureState::Done;
  const auto found = entries_.find(path);
  return found == entries_.end() ? MeasureState::Unknown : found->second.state;
}

const Loudness* LoudnessService::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  if (found != entries_.end() && found->second.state == MeasureState::Done)
    return &found->second.loudness;
  return FromCacheFile(path);
}

const Loudness* LoudnessService::FromCacheFile(const std::string& path) const {
  if (startCache_.Size() == 0) return nullptr;
  auto [at, added] = fromCacheFile_.try_emplace(path);
  if (added && !zarbel::audio::HasExtension(path, ".CDA")) {
    MeasureRequest request;
    request.path = path;
    if (const std::optional<CacheKey> key = CacheKeyOf(request))
      at->second = startCache_.Find(*key);
  }
  return at->second ? &*at->second : nullptr;
}

void LoudnessService::Arrived(const MeasureResult& result) {
  auto found = entries_.find(result.path);
  // A second answer for the same entry (both workers had it) changes nothing.
  if (found == entries_.end() || found->second.state != MeasureState::Pending) return;
  Entry& entry = found->second;
  if (outstanding_ > 0) --outstanding_;
  if (entry.urgent && urgentOutstanding_ > 0) --urgentOutstanding_;
  entry.state = result.loudness ? MeasureState::Done : MeasureState::Failed;
  if (result.loudness) {
    entry.loudness = *result.loudness;
    // The urgent worker keeps no cache: the background worker writes it to the file.
    MeasureRequest request;
    if (entry.urgent && !result.fromCache && RequestFor(result.path, &request))
      worker_->Keep(std::move(request), *result.loudness);
  }
  if (onArrival) onArrival(result.path);
}

}  // namespace analysis
