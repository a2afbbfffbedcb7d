// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/loudness/outro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rules/loudness/loudness_rules.h"

namespace analysis {
namespace {

// A stretch of 10 ms windows: its level in loudness terms (LU against the track's
// loudness, which the table puts at -20), or a straight fade between two such levels.
struct Part {
  double fromLu;
  double toLu;
  // Windows divides this by kWindowMs as whole numbers, so a remainder shorter than one window is
  // dropped; lengths in the table are multiples of 10 ms to keep their sum equal to the stated
  // times.
  long ms;
};
constexpr double kLoudness = -20;
// Serves both as the level of digital silence in a part and, in the last check, as the loudness of
// a track that has none to measure.
constexpr double kSilence = -std::numeric_limits<double>::infinity();

// Lays the parts end to end, one level per window. A fade moves in n equal steps and stops one
// step short of toLu: 0 to -40 over 5000 ms gives 500 windows, and window 125 sits at -10 LU,
// which is 1250 ms into the fade.
std::vector<float> Windows(const std::vector<Part>& parts) {
  std::vector<float> levels;
  for (const Part& part : parts) {
    const long n = part.ms / kWindowMs;
    for (long i = 0; i < n; ++i) {
      // A silent part has minus infinity at both ends, and subtracting those would give NaN, so it
      // takes its level directly instead of being interpolated.
      const double lu =
          std::isinf(part.fromLu) ? part.fromLu : part.fromLu + (part.toLu - part.fromLu) * i / n;
      // The table speaks in loudness while FindOutroMs is given window levels, so the offset
      // between the two scales is taken off here.
      levels.push_back(static_cast<float>(kLoudness + lu - kWindowToLoudnessDb));
    }
  }
  return levels;
}

Part Flat(double lu, long ms) { return {lu, lu, ms}; }

TEST(Outro, WhereTheEndingStaysTenLuUnderTheTrackForASecond) {
  const struct {
    const char* what;
    std::vector<Part> parts;
    long lastSoundMs;
    long outroMs;  // -1: none
  } cases[] = {
      // 40 LU over 5 s: 10 LU down a quarter of the way in.
      {"a fade-out ending", {Flat(0, 10000), {0, -40, 5000}, Flat(kSilence, 2000)}, 15000, 11250},
      {"a hard ending", {Flat(0, 10000), Flat(kSilence, 2000)}, 10000, -1},
      {"a quiet bridge in the middle, then a hard ending",
       {Flat(0, 5000), Flat(-25, 3000), Flat(0, 5000), Flat(kSilence, 1000)},
       13000,
       -1},
      {"a quiet bridge, then a quiet ending: only the ending counts",
       {Flat(0, 5000), Flat(-25, 3000), Flat(0, 5000), Flat(-25, 3000)},
       16000,
       13000},
      {"drum hits in a quiet ending do not end it",
       {Flat(0, 6000), Flat(-20, 1000), Flat(0, 20), Flat(-20, 1000), Flat(0, 20), Flat(-20, 1000)},
       9040,
       6000},
      {"a soft verse 8 LU down is no outro", {Flat(2, 6000), Flat(-8, 3000)}, 9000, -1},
      {"a quiet ending shorter than the rule", {Flat(0, 6000), Flat(-20, 900)}, 6900, -1},
      {"a quiet ending just long enough", {Flat(0, 6000), Flat(-20, 1000)}, 7000, 6000},
      {"a track quiet throughout", {Flat(-30, 8000)}, 8000, -1},
      {"a track shorter than the rule", {Flat(0, 400), Flat(-20, 400)}, 800, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long outro = FindOutroMs(Windows(c.parts), kLoudness, c.lastSoundMs);
    // "None" is compared exactly: with the tolerance used below, an outro reported at 0 or 10 ms
    // would pass for -1.
    if (c.outroMs < 0) {
      EXPECT_EQ(outro, -1);
    } else {
      // Two windows of slack, since a start is found to the window and the fade crosses the limit
      // between steps.
      EXPECT_NEAR(outro, c.outroMs, 20);
    }
  }
  // Nothing to measure against.
  EXPECT_EQ(FindOutroMs({}, kLoudness, 1000), -1);
  EXPECT_EQ(FindOutroMs(Windows({Flat(0, 3000)}), kSilence, 3000), -1);
}

}  // namespace
}  // namespace analysis
