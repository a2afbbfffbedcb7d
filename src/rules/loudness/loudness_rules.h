// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of level matching and of the silence-aware hand-over: the gain a track
// gets from its measured loudness, where its sound begins and ends, how a measurement
// is kept on disk and how it is described to the user. Pure logic: neither the toolkit
// nor the audio layer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// What one measurement of an item found.
struct Loudness {
  double loudnessLufs = 0;  // integrated loudness; from the ReplayGain tag when fromTag
  double peakDbfs = 0;      // highest sample, dB under full scale
  // Where its sound begins and the frame after it ends, in frames at kPositionRate (see
  // FindSoundSpan).
  int64_t firstSoundFrame = 0;
  int64_t lastSoundFrame = 0;
  bool silent = false;   // no window with sound at all
  bool fromTag = false;  // the level came from a ReplayGain track gain tag
  long outroMs = -1;     // where its outro begins (see FindOutroMs); -1 for none
  // Its overview (rules/loudness/waveform.h); empty when it was measured without one.
  std::vector<std::uint8_t> waveform;
  // False for a measurement kept by an older version of the cache (sound positions in
  // whole milliseconds, judged by another rule, no outro): it is measured again, and its
  // level serves meanwhile.
  bool current = true;

  long FirstSoundMs() const;
  long LastSoundMs() const;
  // The first millisecond whose start lies at or past lastSoundFrame.
  long SoundOverMs() const;
};

// Sound positions count frames at the mixing rate.
constexpr int kPositionRate = 44100;
constexpr int64_t PositionOfMs(long ms) { return static_cast<int64_t>(ms) * kPositionRate / 1000; }
constexpr long MsOfPosition(int64_t frame) {
  return static_cast<long>(frame * 1000 / kPositionRate);
}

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

// Sound is a 10 ms window whose loudness is no more than kSoundDropLu under the track's
// own, whatever level the track was mastered at (a quiet track's ending is kept as a loud
// one's is); for a track under the meter's gate throughout, one above -60 dBFS.
constexpr int kWindowMs = 10;
constexpr int kWindowFrames = kPositionRate * kWindowMs / 1000;
constexpr double kSoundDropLu = 40.0;
// The threshold for a window's level (its mean power, as FindOutroMs reads it).
double SoundThresholdDb(double loudnessLufs, double dropLu = kSoundDropLu);
// A track none of whose windows rises above this is silent (a hidden track's hiss),
// however it compares with itself.
constexpr double kSilentTrackDb = -60.0;
// Within the windows where sound begins and ends, the first and the last frame that is not
// digital silence (a sample of at least one step of 16 bits) mark it to the frame, where
// the silence beside it runs kEdgeRunFrames or more (a wave's zero crossing is no silence).
constexpr float kEdgeFloor = 1.0f / 32768;
constexpr int kEdgeRunFrames = 8;
struct SoundWindow {
  float levelDb = 0;   // mean power of both channels
  uint16_t first = 0;  // offset of its first frame at or over kEdgeFloor; kWindowFrames: none
  uint16_t last = 0;   // offset after its last such frame; 0: none
};
struct SoundSpan {
  bool any = false;
  int64_t firstFrame = 0;  // the first frame of sound
  int64_t lastFrame = 0;   // the frame after the last one
};
// `windows[i]` starts at frame i * kWindowFrames; the last may be shorter, ending at
// `totalFrames`.
SoundSpan FindSoundSpan(const std::vector<SoundWindow>& windows, double thresholdDb,
                        int64_t totalFrames);
bool AnyWindowAbove(const std::vector<SoundWindow>& windows, double levelDb);

// A ReplayGain gain value ("-6.54 dB", "+2.1 dB", "-3"); nullopt for anything else.
std::optional<double> ParseReplayGainDb(std::string_view value);
// ReplayGain 2 gains are relative to -18 LUFS.
constexpr double kReplayGainReferenceLufs = -18.0;

// How a track starts on a deck and where its music ends for the automatic crossfade.
struct StartPlan {
  float gain = 1.0f;       // the level stage, constant while it plays
  long startMs = 0;        // where it starts playing
  int64_t startFrame = 0;  // the same, to the frame
  bool skip = false;       // all silence: treated as unplayable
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
// The first line of a cache file says its version. Version 1 kept no outro, versions 1
// and 2 sound positions in milliseconds judged against an absolute floor too; their lines
// read as not current, which version 3 writes as an outro of "?". Version 3 keeps sound
// positions in frames; version 4 the overview too, so a version 3 line reads as not
// current (measured again for its overview, its level serving meanwhile).
extern const char kCacheHeader[];  // the version written
constexpr int kCacheVersion = 4;
// 1 to 4 for the first line of a cache file of that version; 0 for anything else.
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
