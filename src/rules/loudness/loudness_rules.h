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
  long outroMs = -1;        // where its outro begins (see FindOutroMs); -1 for none
  // False for a measurement kept before outros were looked for: its outroMs says nothing.
  bool outroMeasured = true;
};

// Where the automatic crossfade hands a track over to the next one: at the end of the
// file; at its last sound (starting the next one at its first); or at its outro, where
// the next track starts while this one fades out over the rest, to its last sound. A
// track with no outro hands over at its last sound.
enum class MixPoint { kEnd = 0, kLastSound = 1, kOutro = 2 };

// The user's switches, as the Options dialog and the session keep them.
struct LevelSettings {
  bool matchLevels = true;
  MixPoint mixPoint = MixPoint::kLastSound;
  double targetLufs = -18;
};

// The session keeps the mix point as a number (MixPoint) and, for programs that know only
// the older on/off switch of the silence-aware hand-over, that switch too. `stored` is -1
// when the session has no mix point. The switch decides between the end and the rest:
// a session whose switch was turned off since the mix point was written hands over at
// the end.
MixPoint MixPointFromStore(long stored, bool silenceAware);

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
// At the outro mix point, the position where the next track starts: the track's outro;
// -1 at the other mix points and for a track with no outro.
long OutroStartMs(const Loudness* known, const LevelSettings& settings);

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
// The first line of a cache file says its version. Version 1 kept no outro; its lines
// read with outroMeasured false, which version 2 writes as an outro of "?".
extern const char kCacheHeader[];  // the version written
constexpr int kCacheVersion = 2;
// 1 or 2 for the first line of a cache file of that version; 0 for anything else.
int CacheVersionOf(std::string_view header);
std::string FormatCacheLine(const CacheKey& key, const Loudness& loudness);
// False (and nothing kept) for a line that is not exactly what FormatCacheLine writes
// (in version 1: what it wrote then).
bool ParseCacheLine(std::string_view line, CacheKey* key, Loudness* loudness,
                    int version = kCacheVersion);

// What a playlist row's tooltip says about the track's level.
enum class MeasureState { Unknown, Pending, Done, Failed };
std::string LoudnessTip(MeasureState state, const Loudness* known, const LevelSettings& settings);

}  // namespace analysis
