// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/fade_curves.h"

// Builds the fade curve tables and turns a track's position into a volume. ComputeFadeStep checks
// which fades run and gets their volumes through CurveAt and FadeVolume; FadedVolume then scales
// the deck's volume by the fade that counts. The tables must be built first and are only read
// after that, and no state is kept between ticks. ParseFadeLength stands apart and turns typed
// seconds into milliseconds.
FadeCurves BuildFadeTables(int n) {
  if (n < 1) n = 1;
  const double h = n * 0.5;
  FadeCurves curves;
  curves.in.n = n;
  curves.out.n = n;
  for (auto& row : curves.in.rows) row.resize(n + 1);
  for (auto& row : curves.out.rows) row.resize(n + 1);
  for (int j = 0; j <= n; ++j) {
    const double x = static_cast<double>(j) / n;
    curves.in.rows[0][j] = 1.0;
    curves.out.rows[0][j] = 1.0;
    curves.in.rows[1][j] = x;
    curves.out.rows[1][j] = 1.0 - x;
    // With n = 100 the bend is at j = 50, where the two branches of each curve meet at 0.25; at j
    // = 75 the fade-in stands at 0.625 and the fade-out at 0.125.
    if (j <= h) {
      curves.in.rows[2][j] = j * 0.25 / h;
      curves.out.rows[2][j] = 1.0 - (0.75 / h) * j;
    } else {
      curves.in.rows[2][j] = (j - h) * (0.75 / h) + 0.25;
      curves.out.rows[2][j] = (n - j) * (0.25 / h);
    }
  }
  return curves;
}

double CurveAt(const FadeTable& table, int type, long elapsed, long length) {
  if (type < 0 || type > 2) type = 0;
  const std::vector<double>& row = table.rows[type];
  if (row.empty()) return 1.0;
  int index = 0;
  if (length > 0 && elapsed > 0) {
    // Compared before the conversion, so a fraction far past 1 cannot overflow an int.
    const double at = static_cast<double>(elapsed) / length * (table.n + 1) + 0.5;
    // Halfway through a fade with n = 100, at is 0.5 * 101 + 0.5 = 51. The factor n + 1 makes the
    // last entry apply from about 98.5% of the length on.
    index = at >= table.n ? table.n : static_cast<int>(at);
  }
  // Covers a table whose n is larger than its rows allow.
  if (index >= static_cast<int>(row.size())) index = static_cast<int>(row.size()) - 1;
  return row[index];
}

int FadePictureIndex(bool fadeIn, int type) {
  // Types 0, 1, 2 give 0, 1, 3 here and 0, 2, 4 for a fade-out, so both flat curves share picture
  // 0.
  if (fadeIn) return type == 0 ? 0 : 2 * type - 1;
  return 2 * type;
}

int FadeVolume(double curveValue) {
  const double v = curveValue * 255 + 0.5;
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 255) return 255;
  return static_cast<int>(v);
}

FadeStepResult ComputeFadeStep(const FadeCurves& curves, FadeSetting in, FadeSetting out, long t,
                               long r) {
  FadeStepResult result;
  // A zero length never fades in: for every position the track can report this is the
  // same as "t < length", and a negative position from a faulty source stays audible.
  if (in.lengthMs > 0 && t >= 0 && t < in.lengthMs) {
    result.inRuns = true;
    result.inVolume = FadeVolume(CurveAt(curves.in, in.type, t, in.lengthMs));
  }
  if (r < out.lengthMs) {
    result.outRuns = true;
    // out.lengthMs - r fits in a long: both are ints widened before the subtraction.
    const long elapsed = static_cast<long>(out.lengthMs) - r;
    // With a positive length, a position past the end (r < 0) makes elapsed exceed it, and CurveAt
    // stays at the last entry.
    result.outVolume = FadeVolume(CurveAt(curves.out, out.type, elapsed, out.lengthMs));
  }
  return result;
}

int ScaledFadeVolume(int fadeVolume, int deckVolume) {
  const int fade = fadeVolume < 0 ? 0 : fadeVolume > 255 ? 255 : fadeVolume;
  const int deck = deckVolume < 0 ? 0 : deckVolume > 255 ? 255 : deckVolume;
  // Adding 127 rounds to the nearest: 128 * 101 / 255 is 50.7 and gives 51.
  return (fade * deck + 127) / 255;
}

int FadedVolume(const FadeStepResult& step, int deckVolume) {
  if (step.outRuns) return ScaledFadeVolume(step.outVolume, deckVolume);
  if (step.inRuns) return ScaledFadeVolume(step.inVolume, deckVolume);
  // Passed through as given; only the scaled paths clamp the deck volume to 0..255.
  return deckVolume;
}

bool ParseFadeLength(const std::string& text, int* ms, bool* limited) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  long seconds = 0;
  bool over = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    // Past the limit the digits are still checked but no longer added up, so a very long number
    // cannot overflow and a stray letter after it still fails.
    if (!over) {
      seconds = seconds * 10 + (c - '0');
      if (seconds > kMaxFadeSeconds) over = true;
    }
  }
  if (over) seconds = kMaxFadeSeconds;
  if (limited) *limited = over;
  *ms = static_cast<int>((negative ? -seconds : seconds) * 1000);
  return true;
}
