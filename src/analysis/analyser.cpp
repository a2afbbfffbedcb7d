// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/analyser.h"

#include <ebur128.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/decoder.h"
#include "audio/items.h"
#include "rules/loudness/outro.h"
#include "rules/loudness/waveform.h"

namespace analysis {

namespace {

using zarbel::audio::kMixRate;
// Frame counts taken from the decoder at the mix rate go into the result as positions without
// conversion, so the build stops if the two rates differ.
static_assert(kPositionRate == kMixRate);

// Ten windows a read, which is also how often a cancel is noticed. Windows fill across reads, so a
// short read does no harm.
constexpr long kReadFrames = kWindowFrames * 10;
// Six hours of 10 ms windows: the longest item measured (the rest is not read).
constexpr std::size_t kMaxWindows = 6u * 3600u * 1000u / kWindowMs;

struct MeterDeleter {
  // ebur128_destroy wants the address of the pointer so that it can null it; here that is only the
  // local copy.
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// Full scale is 1.0: a mean square of 0.01 gives -20 dB, and zero gives minus infinity without
// reaching the logarithm.
double PowerToDb(double meanSquare) {
  return meanSquare > 0 ? 10 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

// The first exact, case-sensitive match wins. The pointer leads into info.tags, so it holds only
// while those stay unchanged.
const std::string* TagValue(const zarbel::audio::ItemInfo& info, const char* name) {
  for (const zarbel::audio::TagField& tag : info.tags) {
    if (tag.name == name) return &tag.value;
  }
  return nullptr;
}

// A ReplayGain track gain replaces the measured level; its peak, when tagged, the
// measured peak.
void ApplyReplayGainTags(const zarbel::audio::ItemInfo& info, Loudness* loudness) {
  const std::string* gain = TagValue(info, "REPLAYGAIN_TRACK_GAIN");
  const std::optional<double> db = gain ? ParseReplayGainDb(*gain) : std::nullopt;
  // Without a readable gain the peak tag is ignored too, and the measured values stay.
  if (!db) return;
  // The gain is what would bring the track to the reference, so a tag of -6 dB means 6 dB louder
  // than it.
  loudness->loudnessLufs = kReplayGainReferenceLufs - *db;
  loudness->fromTag = true;
  if (const std::string* peak = TagValue(info, "REPLAYGAIN_TRACK_PEAK")) {
    // A peak is a plain ratio ("0.988525"); the gain parser reads the same digits.
    const std::optional<double> ratio = ParseReplayGainDb(*peak);
    // A ratio of 0.988525 becomes about -0.1 dBFS; zero or less has no logarithm and leaves the
    // measured peak.
    if (ratio && *ratio > 0) loudness->peakDbfs = 20 * std::log10(*ratio);
  }
}

}  // namespace

// Only an existing regular file gets a key. For a CD track the size and time are those of
// cdDevice, and its name joins the path after a line break, so one path on two images gives two
// keys.
std::optional<CacheKey> CacheKeyOf(const MeasureRequest& request) {
  const std::string& file = request.cdTrack > 0 ? request.cdDevice : request.path;
  struct stat info {};
  if (file.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  CacheKey key;
  key.path = request.cdTrack > 0 ? request.path + "\n" + request.cdDevice : request.path;
  key.size = static_cast<long long>(info.st_size);
  key.mtimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return key;
}

// Decodes the item once, feeding the meter and the window list together, then derives the result
// from both. Silence is still a result; nullopt means cancelled, not opened, nothing decoded or a
// meter failure.
std::optional<Loudness> MeasureItem(const MeasureRequest& request,
                                    const std::atomic<bool>& cancel) {
  std::unique_ptr<zarbel::audio::Decoder> decoder;
  zarbel::audio::ItemInfo info;
  if (request.cdTrack > 0) {
    decoder = zarbel::audio::OpenCdTrack(request.cdDevice, request.cdTrack);
  } else if (std::optional<zarbel::audio::ProbedItem> item =
                 zarbel::audio::ProbeStreamItem(request.path)) {
    info = std::move(item->info);
    decoder = zarbel::audio::FactoryFor(item->kind, request.path)();
  }
  if (!decoder) return std::nullopt;

  Meter meter(ebur128_init(2, kMixRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
  if (!meter) return std::nullopt;
  std::vector<float> buffer(static_cast<std::size_t>(2 * kReadFrames));
  std::vector<SoundWindow> windows;
  // First at the window's end and last at 0 mark a window with no sample at the floor yet, so the
  // first loud frame lowers one and raises the other.
  SoundWindow window{0, kWindowFrames, 0};
  double windowSum = 0;
  long windowFill = 0;
  int64_t total = 0;
  while (windows.size() < kMaxWindows) {
    if (cancel.load(std::memory_order_relaxed)) return std::nullopt;
    const long got = decoder->Read(buffer.data(), kReadFrames);
    if (got <= 0) break;
    ebur128_add_frames_float(meter.get(), buffer.data(), static_cast<std::size_t>(got));
    for (long i = 0; i < got; ++i) {
      const double l = buffer[2 * i], r = buffer[2 * i + 1];
      windowSum += l * l + r * r;
      if (std::fabs(l) >= kEdgeFloor || std::fabs(r) >= kEdgeFloor) {
        const auto at = static_cast<uint16_t>(windowFill);
        window.first = std::min(window.first, at);
        // The end is exclusive: sound in frames 5 to 7 gives first 5, last 8.
        window.last = static_cast<uint16_t>(at + 1);
      }
      if (++windowFill == kWindowFrames) {
        window.levelDb = static_cast<float>(PowerToDb(windowSum / (2.0 * kWindowFrames)));
        windows.push_back(window);
        window = SoundWindow{0, kWindowFrames, 0};
        windowSum = 0;
        windowFill = 0;
      }
    }
    total += got;
  }
  if (total == 0) return std::nullopt;
  if (windowFill > 0) {
    // The last, partial window is averaged over the frames it holds, as a full divisor would make
    // it look quieter.
    window.levelDb = static_cast<float>(PowerToDb(windowSum / (2.0 * windowFill)));
    windows.push_back(window);
  }

  Loudness loudness;
  double lufs = 0;
  if (ebur128_loudness_global(meter.get(), &lufs) != EBUR128_SUCCESS) return std::nullopt;
  loudness.loudnessLufs = lufs;  // -inf for a track under the gate throughout
  double peak = 0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    double p = 0;
    if (ebur128_sample_peak(meter.get(), channel, &p) == EBUR128_SUCCESS) peak = std::max(peak, p);
  }
  loudness.peakDbfs = peak > 0 ? 20 * std::log10(peak) : -std::numeric_limits<double>::infinity();

  const SoundSpan span = FindSoundSpan(windows, SoundThresholdDb(lufs), total);
  loudness.silent = !span.any || !AnyWindowAbove(windows, kSilentTrackDb);
  loudness.firstSoundFrame = span.firstFrame;
  loudness.lastSoundFrame = span.lastFrame;
  std::vector<float> levels(windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) levels[i] = windows[i].levelDb;
  loudness.waveform = WaveformOf(levels);
  // Against the measured loudness, not a tag's: the outro is a property of these samples.
  if (!loudness.silent) loudness.outroMs = FindOutroMs(levels, lufs, loudness.LastSoundMs());
  // Tags come last because the sound threshold and outro above need the measured loudness; a
  // silent item keeps its measured values.
  if (!loudness.silent) ApplyReplayGainTags(info, &loudness);
  return loudness;
}

}  // namespace analysis
