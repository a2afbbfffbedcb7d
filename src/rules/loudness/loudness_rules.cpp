// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/loudness/loudness_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rules/loudness/outro.h"
#include "rules/loudness/waveform.h"

namespace analysis {

namespace {

// Loudness and peak are kept in hundredths of a dB; a measurement outside this range
// is not one a decoder can give.
constexpr long long kMinCentiDb = -20000;
constexpr long long kMaxCentiDb = 5000;

// An infinite or undefined level is stored as the minimum, -200 dB, so a cache line holds whole
// numbers only. -18.256 dB becomes -1826.
long long CentiDb(double db) {
  if (!std::isfinite(db)) return kMinCentiDb;
  return std::clamp(std::llround(db * 100), kMinCentiDb, kMaxCentiDb);
}

// The whole field must be the number: from_chars takes a leading minus but no plus sign or blanks,
// and stopping before the end is a failure.
bool ParseWhole(std::string_view text, long long* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Bytes that would break the line (controls, the separator) and the escape itself.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '%'; }

// A tab in a file name would otherwise split the cache line; it is written as "%09", and a percent
// sign as "%25". Bytes from 0x80 up pass unchanged, so a path need not be valid UTF-8.
std::string EscapePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Lower-case digits are refused, as EscapePath writes upper case only.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reverse of EscapePath. A raw control byte, a broken escape or an empty path fails, and *path
// may then hold a partial result.
bool UnescapePath(std::string_view text, std::string* path) {
  path->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (NeedsEscape(c)) return false;
      *path += text[i];
      continue;
    }
    // Both hex digits must lie inside the text before they are read.
    if (i + 2 >= text.size()) return false;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *path += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return !path->empty();
}

// Empty fields are kept, so n tabs give n + 1 fields and a caller can check the count. The views
// point into the line and last only as long as its text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// One decimal, with a sign when asked, whatever the locale says.
std::string OneDecimal(double value, bool sign) {
  // Rounding comes before the sign is chosen, so -0.04 gives "0.0" and not "-0.0". The sign is put
  // back by hand because -0.5 has a whole part of 0, which would lose it.
  const long long tenths = std::llround(value * 10);
  const long long whole = std::llabs(tenths);
  std::string text = std::to_string(whole / 10) + "." + std::to_string(whole % 10);
  if (tenths < 0) return "-" + text;
  return sign ? "+" + text : text;
}

}  // namespace

const char kCacheHeader[] = "zarbel loudness 4";

int CacheVersionOf(std::string_view header) {
  if (header == kCacheHeader) return kCacheVersion;
  if (header == "zarbel loudness 3") return 3;
  if (header == "zarbel loudness 2") return 2;
  if (header == "zarbel loudness 1") return 1;
  return 0;
}

long Loudness::FirstSoundMs() const { return MsOfPosition(firstSoundFrame); }
long Loudness::LastSoundMs() const { return MsOfPosition(lastSoundFrame); }
// Rounds up where LastSoundMs rounds down: for frame 442 this gives 11 ms and LastSoundMs 10.
long Loudness::SoundOverMs() const {
  return static_cast<long>((lastSoundFrame * 1000 + kPositionRate - 1) / kPositionRate);
}

// With the switch on, only a stored outro is kept; -1, kEnd and unknown numbers all become the
// last sound.
MixPoint MixPointFromStore(long stored, bool silenceAware) {
  if (!silenceAware) return MixPoint::kEnd;
  return stored == static_cast<long>(MixPoint::kOutro) ? MixPoint::kOutro : MixPoint::kLastSound;
}

// A track at -23 LUFS with its peak at -3 dBFS needs 5 dB to reach -18, but a ceiling of -1 allows
// only 2 dB. A loudness that is not finite gives no gain; a peak that is not finite sets no limit,
// leaving the boost cap.
double LevelGainDb(double loudnessLufs, double peakDbfs, double targetLufs, double ceilingDbfs) {
  if (!std::isfinite(loudnessLufs)) return 0;
  double gain = targetLufs - loudnessLufs;
  if (std::isfinite(peakDbfs)) gain = std::min(gain, ceilingDbfs - peakDbfs);
  return std::min(gain, kMaxBoostDb);
}

float DbToFactor(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// The threshold follows the track's own loudness, shifted by kWindowToLoudnessDb from the loudness
// scale to that of window levels.
double SoundThresholdDb(double loudnessLufs, double dropLu) {
  if (!std::isfinite(loudnessLufs)) return kSilentTrackDb;
  return loudnessLufs - dropLu - kWindowToLoudnessDb;
}

// Finds the outermost windows above the threshold, then narrows each to the frame. Quiet windows
// between them do not matter. With none above, the span stays empty with any false.
SoundSpan FindSoundSpan(const std::vector<SoundWindow>& windows, double thresholdDb,
                        int64_t totalFrames) {
  SoundSpan span;
  const auto above = [thresholdDb](const SoundWindow& w) { return w.levelDb > thresholdDb; };
  const auto first = std::find_if(windows.begin(), windows.end(), above);
  if (first == windows.end()) return span;
  const auto last = std::find_if(windows.rbegin(), windows.rend(), above);
  span.any = true;
  const int64_t firstAt = static_cast<int64_t>(first - windows.begin()) * kWindowFrames;
  // A reverse iterator at the last element equals rbegin, so the 1 is taken off to get its index.
  const int64_t lastAt = static_cast<int64_t>(windows.rend() - last - 1) * kWindowFrames;
  // The final window may be shorter than the others, so its end is held to the length of the
  // track.
  const int64_t lastEnd = std::min<int64_t>(lastAt + kWindowFrames, totalFrames);
  // Window 3 starts at frame 1323: a first offset of 20 gives 1343, while 5 is too short a run of
  // silence and leaves 1323.
  span.firstFrame = first->first >= kEdgeRunFrames ? firstAt + first->first : firstAt;
  span.lastFrame = last->last > 0 && lastEnd - (lastAt + last->last) >= kEdgeRunFrames
                       ? lastAt + last->last
                       : lastEnd;
  // A window can pass the threshold with no frame at the floor, its first offset then being the
  // window's full length; this keeps the start from passing the end.
  span.firstFrame = std::min(span.firstFrame, span.lastFrame);
  return span;
}

bool AnyWindowAbove(const std::vector<SoundWindow>& windows, double levelDb) {
  return std::any_of(windows.begin(), windows.end(),
                     [levelDb](const SoundWindow& w) { return w.levelDb > levelDb; });
}

std::optional<double> ParseReplayGainDb(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  // The unit is optional and its letter case is free; blanks between number and unit go with it.
  if (value.size() >= 2) {
    const std::string_view unit = value.substr(value.size() - 2);
    if ((unit[0] == 'd' || unit[0] == 'D') && (unit[1] == 'b' || unit[1] == 'B')) {
      value.remove_suffix(2);
      while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    }
  }
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  // Digits, one point, an optional leading minus: parsed by hand, free of the locale.
  bool negative = false;
  if (!value.empty() && value.front() == '-') {
    negative = true;
    value.remove_prefix(1);
  }
  double number = 0, scale = 0;
  bool digits = false;
  for (char c : value) {
    // A scale of 0 means no point has been seen. It is never 0 right after one, so a second point
    // falls through to the refusal.
    if (c == '.' && scale == 0) {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        number = number * 10 + (c - '0');
      } else {
        // For "6.54" the scale goes to 0.1 and then 0.01, adding 0.5 and 0.04 to 6.
        scale /= 10;
        number += (c - '0') * scale;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits || number > 100) return std::nullopt;  // no real gain is that large
  return negative ? -number : number;
}

// An unmeasured track gets the default plan. Otherwise the start position depends on the start
// being automatic, while the gain applies to manual starts too.
StartPlan PlanStart(const Loudness* known, const LevelSettings& settings, bool automatic) {
  StartPlan plan;
  if (!known) return plan;
  if (automatic && settings.mixPoint != MixPoint::kEnd) {
    // Leaves before any gain is worked out, as a skipped track is not played.
    if (known->silent) {
      plan.skip = true;
      return plan;
    }
    plan.startFrame = known->firstSoundFrame;
    plan.startMs = known->FirstSoundMs();
  }
  if (settings.matchLevels && !known->silent) {
    plan.gain = DbToFactor(LevelGainDb(known->loudnessLufs, known->peakDbfs, settings.targetLufs));
  }
  return plan;
}

// At a target of -18 the assumed -8 LUFS gives -10 dB, a factor of about 0.32. The assumed peak of
// 0 dBFS keeps the gain at or under -1 dB even for louder targets.
float ProvisionalGain(const LevelSettings& settings) {
  if (!settings.matchLevels) return 1.0f;
  return DbToFactor(LevelGainDb(kProvisionalLufs, 0.0, settings.targetLufs));
}

// A silent track has no last sound to count down to, so it runs to its reported length, as an
// unmeasured one does.
long HandOverEndMs(const Loudness* known, const LevelSettings& settings, long lengthMs) {
  if (!known || settings.mixPoint == MixPoint::kEnd || known->silent) return lengthMs;
  return known->LastSoundMs();
}

long OutroStartMs(const Loudness* known, const LevelSettings& settings) {
  if (!known || settings.mixPoint != MixPoint::kOutro || known->silent) return -1;
  return known->outroMs;
}

// Field order must match the indexes ParseCacheLine reads. The path comes last, escaped, so the
// line holds exactly nine tabs as long as the waveform text has none.
std::string FormatCacheLine(const CacheKey& key, const Loudness& l) {
  std::string flags;
  if (l.silent) flags += 's';
  if (l.fromTag) flags += 't';
  if (flags.empty()) flags = "-";
  return std::to_string(key.size) + '\t' + std::to_string(key.mtimeNs) + '\t' +
         std::to_string(CentiDb(l.loudnessLufs)) + '\t' + std::to_string(CentiDb(l.peakDbfs)) +
         '\t' + std::to_string(l.firstSoundFrame) + '\t' + std::to_string(l.lastSoundFrame) + '\t' +
         (l.current ? std::to_string(l.outroMs) : std::string("?")) + '\t' + flags + '\t' +
         FormatWaveform(l.waveform) + '\t' + EscapePath(key.path);
}

// Lines of older versions are first padded to the current ten fields, so one set of checks serves
// them all. Values are gathered in locals and handed over only at the end, which leaves the
// caller's objects untouched on failure.
bool ParseCacheLine(std::string_view line, CacheKey* key, Loudness* loudness, int version) {
  std::vector<std::string_view> f = SplitTabs(line);
  // Version 1 had no outro field: its lines read as ones whose outro was never looked
  // for, which "?" says in the current version.
  if (version < 1 || version > kCacheVersion) return false;
  // The outro goes in at index 6, after the two sound positions, making 9 fields; the step below
  // adds the overview at index 8.
  if (version == 1 && f.size() == 8) f.insert(f.begin() + 6, std::string_view("?"));
  else if (version == 1) return false;
  // Versions before 4 kept no overview: "-" says so in the current one.
  if (version < 4) {
    if (f.size() != 9) return false;
    f.insert(f.begin() + 8, std::string_view("-"));
  } else if (f.size() != 10) {
    return false;
  }
  const bool outroMeasured = f[6] != "?";
  long long size = 0, mtime = 0, lufs = 0, peak = 0, first = 0, last = 0, outro = -1;
  if (!ParseWhole(f[0], &size) || !ParseWhole(f[1], &mtime) || !ParseWhole(f[2], &lufs) ||
      !ParseWhole(f[3], &peak) || !ParseWhole(f[4], &first) || !ParseWhole(f[5], &last) ||
      (outroMeasured && !ParseWhole(f[6], &outro))) {
    return false;
  }
  // No item is that long (24 000 years); past it the sums below would overflow.
  constexpr long long kMaxPosition = 1LL << 45;
  // The limit is in the unit the line uses, and is checked before milliseconds are multiplied up
  // to frames.
  const long long most = version < 3 ? MsOfPosition(kMaxPosition) : kMaxPosition;
  if (first < 0 || last < 0 || first > most || last > most) return false;
  // Versions before 3 kept milliseconds.
  if (version < 3) {
    first = PositionOfMs(static_cast<long>(first));
    last = PositionOfMs(static_cast<long>(last));
  }
  // Ranges are checked after conversion, when both positions are frames. The outro stays in
  // milliseconds, so the span is converted back to compare; -1, for none, is exempt.
  if (size < 0 || first < 0 || last < first || lufs < kMinCentiDb || lufs > kMaxCentiDb ||
      peak < kMinCentiDb || peak > kMaxCentiDb ||
      (outro != -1 && (outro < MsOfPosition(first) || outro > MsOfPosition(last)))) {
    return false;
  }
  Loudness l;
  // Both conditions are needed: an older line may hold a measured outro and still has to be
  // measured again.
  l.current = outroMeasured && version == kCacheVersion;
  l.outroMs = static_cast<long>(outro);
  if (f[7] != "-") {
    for (char c : f[7]) {
      if (c == 's') l.silent = true;
      else if (c == 't') l.fromTag = true;
      else return false;
    }
  }
  if (!ParseWaveform(f[8], &l.waveform)) return false;
  CacheKey k;
  if (!UnescapePath(f[9], &k.path)) return false;
  k.size = size;
  k.mtimeNs = mtime;
  l.loudnessLufs = static_cast<double>(lufs) / 100;
  l.peakDbfs = static_cast<double>(peak) / 100;
  l.firstSoundFrame = first;
  l.lastSoundFrame = last;
  *key = std::move(k);
  *loudness = l;
  return true;
}

// Only the Done state goes on to the figures; every other state is answered by its own fixed text.
std::string LoudnessTip(MeasureState state, const Loudness* known, const LevelSettings& settings) {
  switch (state) {
    case MeasureState::Unknown:
      return "Loudness: not measured (plays at its own level)";
    case MeasureState::Pending:
      return "Loudness: being measured (plays at its own level until then)";
    case MeasureState::Failed:
      return "Loudness: could not be measured (plays at its own level)";
    case MeasureState::Done:
      break;
  }
  if (!known) return "Loudness: not known";
  if (known->silent) return "Silent: skipped by automatic hand-over";
  std::string tip = "Loudness " + OneDecimal(known->loudnessLufs, false) + " LUFS" +
                    (known->fromTag ? " (ReplayGain tag)" : "") + ", peak " +
                    OneDecimal(known->peakDbfs, false) + " dBFS";
  if (!settings.matchLevels) return tip + "; level matching is off";
  // The same calculation as in PlanStart, so the tooltip shows the gain a measured track starts
  // with.
  const double gain = LevelGainDb(known->loudnessLufs, known->peakDbfs, settings.targetLufs);
  return tip + "; plays at " + OneDecimal(gain, true) + " dB";
}

}  // namespace analysis
