// The rules of level matching and of the silence-aware hand-over: the gain a track
// gets from its measured loudness, where its sound begins and ends, how a measurement
// is kept on disk and how it is described to the user. Pure logic: neither the toolkit
// nor the audio layer.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// What one measurement of an item found.
struct Loudness {
  double loudnessLufs = 0;  // integrated loudness; from the ReplayGain tag when fromTag
  double peakDbfs = 0;      // highest sample, dB under full scale
  long firstSoundMs = 0;    // start of the first window with sound
  long lastSoundMs = 0;     // end of the last window with sound
  bool silent = false;      // no window with sound at all
  bool fromTag = false;     // the level came from a ReplayGain track gain tag
};

// The user's switches, as the Options dialog and the session keep them.
struct LevelSettings {
  bool matchLevels = true;
  bool silenceAware = true;
  double targetLufs = -18;
};

constexpr double kPeakCeilingDbfs = -1.0;
// A near-silent track (a hidden-track hiss) would otherwise be raised by 50 dB or more.
constexpr double kMaxBoostDb = 30.0;
// Target levels the Options dialog accepts.
constexpr int kMinTargetLufs = -40;
constexpr int kMaxTargetLufs = -5;

// The gain (dB) that brings `loudnessLufs` to `targetLufs`, lowered so that the peak
// stays at or under the ceiling and never above kMaxBoostDb.
double LevelGainDb(double loudnessLufs, double peakDbfs, double targetLufs,
                   double ceilingDbfs = kPeakCeilingDbfs);
float DbToFactor(double db);

// Sound is a 10 ms window whose level is above the higher of -60 dBFS and 40 dB under
// the track's loudness.
constexpr int kWindowMs = 10;
double SoundThresholdDb(double loudnessLufs);
struct SoundSpan {
  bool any = false;
  long firstMs = 0;  // start of the first window above the threshold
  long lastMs = 0;   // end of the last one
};
// `windowLevelsDb[i]` is the level of the window starting at i * kWindowMs.
SoundSpan FindSoundSpan(const std::vector<float>& windowLevelsDb, double thresholdDb);

// A ReplayGain gain value ("-6.54 dB", "+2.1 dB", "-3"); nullopt for anything else.
std::optional<double> ParseReplayGainDb(std::string_view value);
// ReplayGain 2 gains are relative to -18 LUFS.
constexpr double kReplayGainReferenceLufs = -18.0;

// How a track starts on a deck and where its music ends for the automatic crossfade.
struct StartPlan {
  float gain = 1.0f;  // the level stage, constant while it plays
  long startMs = 0;   // where it starts playing
  bool skip = false;  // all silence: treated as unplayable
};
// `known` is null while the track has not been measured (it then plays at unity from
// 0). Automatic starts begin at the first sound and skip silent tracks; manual ones
// begin at 0 and play whatever they are given.
StartPlan PlanStart(const Loudness* known, const LevelSettings& settings, bool automatic);
// A track not measured when it is to start waits this long for its measurement (a
// 5-minute MP3 takes about 0.3 s of one core); past it, it starts at the provisional gain
// and glides to its own once the measurement arrives.
constexpr int kPlanWaitMs = 1000;
// The level assumed for a track not measured yet: as loud as the loudest masters, with
// peaks at full scale, so that it is not too loud while it waits for its measurement.
constexpr double kProvisionalLufs = -8.0;
float ProvisionalGain(const LevelSettings& settings);
// The position the automatic crossfade counts down to: the last sound when known and
// wanted, else the reported length.
long HandOverEndMs(const Loudness* known, const LevelSettings& settings, long lengthMs);

// One cache line: the file it was measured on (path bytes, size, modification time in
// nanoseconds) and the measurement. Numbers are whole (hundredths of a dB), so the
// line reads back the same in every locale.
struct CacheKey {
  std::string path;
  long long size = 0;
  long long mtimeNs = 0;
  bool operator==(const CacheKey& o) const {
    return path == o.path && size == o.size && mtimeNs == o.mtimeNs;
  }
};
extern const char kCacheHeader[];  // the first line of a cache file
std::string FormatCacheLine(const CacheKey& key, const Loudness& loudness);
// False (and nothing kept) for a line that is not exactly what FormatCacheLine writes.
bool ParseCacheLine(std::string_view line, CacheKey* key, Loudness* loudness);

// What a playlist row's tooltip says about the track's level.
enum class MeasureState { Unknown, Pending, Done, Failed };
std::string LoudnessTip(MeasureState state, const Loudness* known, const LevelSettings& settings);

}  // namespace analysis
