#include "gui/loudness/loudness_service.h"

#include "audio/engine.h"
#include "audio/items.h"
#include "rules/audio/sound_source_rules.h"

namespace analysis {

namespace {
// How often the GUI thread looks for results while measurements are outstanding.
constexpr int kCollectMs = 100;
}  // namespace

LoudnessService::LoudnessService(const std::string& cacheFile) : collect_(this) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CollectArrivals(); });
  worker_ = std::make_unique<AnalysisWorker>(cacheFile, [this](MeasureResult result) {
    std::lock_guard<std::mutex> lock(inboxMutex_);  // worker thread
    inbox_.push_back(std::move(result));
  });
}

LoudnessService::~LoudnessService() {
  collect_.Stop();
  worker_.reset();
}

void LoudnessService::CollectArrivals() {
  std::vector<MeasureResult> arrived;
  {
    std::unique_lock<std::mutex> lock(inboxMutex_, std::try_to_lock);
    if (!lock) return;  // the worker holds it: the next tick looks again
    arrived.swap(inbox_);
  }
  for (const MeasureResult& result : arrived) Arrived(result);
  if (outstanding_ == 0) collect_.Stop();
}

void LoudnessService::Request(const std::string& path) {
  if (path.empty() || entries_.count(path)) return;
  MeasureRequest request;
  request.path = path;
  if (zarbel::audio::HasExtension(path, ".CDA")) {
    request.cdTrack = zarbel::audio::CdTrackNumberOf(path);
    request.cdDevice = zarbel::audio::CdDeviceFor(path[0]);
    if (request.cdTrack < 1 || !zarbel::audio::IsRegularFile(request.cdDevice)) return;
  }
  entries_[path] = Entry{};
  ++outstanding_;
  worker_->Add(std::move(request));
  if (!collect_.IsRunning()) collect_.Start(kCollectMs);
}

MeasureState LoudnessService::StateOf(const std::string& path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? MeasureState::Unknown : found->second.state;
}

const Loudness* LoudnessService::Find(const std::string& path) const {
  const auto found = entries_.find(path);
  if (found == entries_.end() || found->second.state != MeasureState::Done) return nullptr;
  return &found->second.loudness;
}

void LoudnessService::Arrived(const MeasureResult& result) {
  auto found = entries_.find(result.path);
  if (found == entries_.end()) return;
  if (outstanding_ > 0) --outstanding_;
  found->second.state = result.loudness ? MeasureState::Done : MeasureState::Failed;
  if (result.loudness) found->second.loudness = *result.loudness;
  if (onArrival) onArrival(result.path);
}

}  // namespace analysis
