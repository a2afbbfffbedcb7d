// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/loudness/loudness_rules.h"
#include "rules/loudness/waveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace analysis;

namespace {

TEST(LevelGain, ReachesTheTargetUnlessThePeakOrTheBoostLimitSaysLess) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double lufs, peak, target, gain;
  } cases[] = {
      {-18, -10, -18, 0},      // already there
      {-6, -0.1, -18, -12},    // loud: turned down
      {-30, -12, -18, 11},     // quiet, peak allows only +11 (to -1 dBFS)
      {-30, -20, -18, 12},     // quiet with headroom: the full +12
      {-30, -20, -23, 7},      // another target
      {-80, -70, -18, 30},     // near silence: never more than +30
      {-inf, -inf, -18, 0},    // nothing measurable: unity
      {-20, -0.5, -18, -0.5},  // a little too quiet but peaking: turned down to the ceiling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lufs);
    EXPECT_NEAR(LevelGainDb(c.lufs, c.peak, c.target), c.gain, 1e-9);
  }
  EXPECT_NEAR(DbToFactor(-6.0206), 0.5, 1e-4);
  EXPECT_FLOAT_EQ(DbToFactor(0), 1.0f);
}

TEST(SoundSpan, FirstAndLastWindowAboveTheTrackThreshold) {
  // The same distance under the track's loudness at any mastering level; a window's
  // level reads 2.3 dB under its loudness.
  EXPECT_NEAR(SoundThresholdDb(-10), -52.319, 1e-9);
  EXPECT_NEAR(SoundThresholdDb(-40) - SoundThresholdDb(-14), -26, 1e-9);
  EXPECT_NEAR(SoundThresholdDb(-20, 30), -52.319, 1e-9);
  EXPECT_DOUBLE_EQ(SoundThresholdDb(-std::numeric_limits<double>::infinity()), -60);

  constexpr uint16_t W = kWindowFrames;
  const SoundWindow q{-90, W, 0}, s{-20, 0, W};  // quiet and sound, both whole
  const SoundWindow ends{-20, 0, 37};            // sound up to frame 37, then digital silence
  const SoundWindow begins{-20, 300, W};         // digital silence, then sound from frame 300
  struct Case {
    const char* what;
    std::vector<SoundWindow> windows;
    int64_t total;
    bool any;
    int64_t first, last;
  } cases[] = {
      {"quiet around", {q, q, s, s, q}, 5 * W, true, 2 * W, 4 * W},
      {"one window", {s}, W, true, 0, W},
      {"a gap inside the music is music", {s, q, q, s}, 4 * W, true, 0, 4 * W},
      {"at the threshold is not above it", {q, {-60.0f, 0, W}, q}, 3 * W, false, 0, 0},
      {"just above", {q, {-59.9f, 0, W}, q}, 3 * W, true, W, 2 * W},
      {"nothing", {}, 0, false, 0, 0},
      {"to the frame at both ends", {q, begins, s, ends, q}, 5 * W, true, W + 300, 3 * W + 37},
      {"a short last window ends at the item's end",
       {q, s, {-20, 0, W}},
       2 * W + 123,
       true,
       W,
       2 * W + 123},
      {"and at its last sound", {s, {-20, 0, 100}}, W + 123, true, 0, W + 100},
      // A sine's sample at its zero crossing is no silence; a short run of them neither.
      {"a few quiet frames at the edges", {{-20, 7, W}, {-20, 0, W - 7}}, 2 * W, true, 0, 2 * W},
      {"the first run that counts", {{-20, 8, W}, {-20, 0, W - 8}}, 2 * W, true, 8, 2 * W - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SoundSpan span = FindSoundSpan(c.windows, -60, c.total);
    EXPECT_EQ(span.any, c.any);
    EXPECT_EQ(span.firstFrame, c.first);
    EXPECT_EQ(span.lastFrame, c.last);
  }
}

TEST(ReplayGain, GainValuesAsTaggersWriteThem) {
  struct Case {
    const char* text;
    std::optional<double> db;
  } cases[] = {
      {"-6.54 dB", -6.54},   {"+2.10 dB", 2.1},          {"-3", -3},
      {" 0.00 dB ", 0},      {"-7.5db", -7.5},           {"", std::nullopt},
      {"dB", std::nullopt},  {"-6,54 dB", std::nullopt}, {"1.2.3", std::nullopt},
      {"--3", std::nullopt}, {"999 dB", std::nullopt},   {"nan", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> db = ParseReplayGainDb(c.text);
    ASSERT_EQ(db.has_value(), c.db.has_value());
    if (db) {
      EXPECT_NEAR(*db, *c.db, 1e-9);
    }
  }
}

TEST(StartPlan, ManualAndAutomaticStartsWithEachSwitch) {
  Loudness quiet;
  quiet.loudnessLufs = -30;
  quiet.peakDbfs = -20;
  quiet.firstSoundFrame = PositionOfMs(2000);
  quiet.lastSoundFrame = PositionOfMs(9000);
  Loudness silent;
  silent.silent = true;
  silent.loudnessLufs = -std::numeric_limits<double>::infinity();

  const LevelSettings on;
  LevelSettings off;
  off.matchLevels = false;
  off.mixPoint = MixPoint::kEnd;
  LevelSettings matchOnly = off;
  matchOnly.matchLevels = true;
  const float plus12 = DbToFactor(12);
  struct Case {
    const Loudness* known;
    LevelSettings settings;
    bool automatic;
    float gain;
    long start;
    bool skip;
    long end;  // hand-over end of a 10 s track
  } cases[] = {
      {&quiet, on, true, plus12, 2000, false, 9000},
      {&quiet, on, false, plus12, 0, false, 9000},  // manual Play starts at 0
      {&quiet, off, true, 1.0f, 0, false, 10000},
      {&quiet, matchOnly, true, plus12, 0, false, 10000},
      {nullptr, on, true, 1.0f, 0, false, 10000},  // not measured yet
      {&silent, on, true, 1.0f, 0, true, 10000},
      {&silent, on, false, 1.0f, 0, false, 10000},  // played by hand all the same
      {&silent, off, true, 1.0f, 0, false, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const StartPlan plan = PlanStart(c.known, c.settings, c.automatic);
    EXPECT_FLOAT_EQ(plan.gain, c.gain);
    EXPECT_EQ(plan.startMs, c.start);
    EXPECT_EQ(plan.skip, c.skip);
    EXPECT_EQ(HandOverEndMs(c.known, c.settings, 10000), c.end);
  }
}

// Where each mix point starts the next track and counts down to, for a 10 s track with
// sound from 2 s to 9 s and an outro at 7 s, and for one without an outro.
TEST(MixPoint, StartEndAndOutroOfEachChoice) {
  Loudness withOutro;
  withOutro.loudnessLufs = -20;
  withOutro.firstSoundFrame = PositionOfMs(2000);
  withOutro.lastSoundFrame = PositionOfMs(9000);
  withOutro.outroMs = 7000;
  Loudness without = withOutro;
  without.outroMs = -1;
  struct Case {
    MixPoint point;
    const Loudness* known;
    long start, end, outro;
  } cases[] = {
      {MixPoint::kEnd, &withOutro, 0, 10000, -1},
      {MixPoint::kLastSound, &withOutro, 2000, 9000, -1},
      {MixPoint::kOutro, &withOutro, 2000, 9000, 7000},
      {MixPoint::kOutro, &without, 2000, 9000, -1},  // hands over at the last sound
      {MixPoint::kOutro, nullptr, 0, 10000, -1},     // not measured yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    LevelSettings settings;
    settings.mixPoint = c.point;
    EXPECT_EQ(PlanStart(c.known, settings, true).startMs, c.start);
    EXPECT_EQ(HandOverEndMs(c.known, settings, 10000), c.end);
    EXPECT_EQ(OutroStartMs(c.known, settings), c.outro);
  }
}

// The session's number, or the older switch alone when the session has none.
TEST(MixPoint, ReadFromTheSessionAndFromTheOlderSwitch) {
  const struct {
    long stored;
    bool silenceAware;
    MixPoint point;
  } cases[] = {
      {-1, true, MixPoint::kLastSound},  // a session from before the choice
      {-1, false, MixPoint::kEnd},      {2, true, MixPoint::kOutro},
      {1, true, MixPoint::kLastSound},  {0, false, MixPoint::kEnd},
      {2, false, MixPoint::kEnd},       // the switch turned off since by an older program
      {0, true, MixPoint::kLastSound},  // or turned on
      {7, true, MixPoint::kLastSound},  // a value no version writes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MixPointFromStore(c.stored, c.silenceAware), c.point)
        << c.stored << " " << c.silenceAware;
  }
}

TEST(CacheLine, ReadsBackWhatItWrites) {
  Loudness l;
  l.loudnessLufs = -23.456;
  l.peakDbfs = -0.5;
  l.firstSoundFrame = 5293;
  l.lastSoundFrame = 8129011;
  l.outroMs = 171250;
  l.fromTag = true;
  l.waveform = {0, 63, 17, 40, 62, 1};
  Loudness silent;
  silent.silent = true;
  silent.loudnessLufs = -std::numeric_limits<double>::infinity();
  silent.peakDbfs = -std::numeric_limits<double>::infinity();
  struct Case {
    std::string path;
    Loudness loudness;
  } cases[] = {
      {"/music/a.mp3", l},
      {"/odd/tab\there%20new\nline\x7f\xe9.ogg", l},  // any bytes but NUL
      {"/s.wav", silent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const CacheKey key{c.path, 123456789012LL, 1700000000123456789LL};
    const std::string line = FormatCacheLine(key, c.loudness);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    CacheKey k;
    Loudness back;
    ASSERT_TRUE(ParseCacheLine(line, &k, &back)) << line;
    EXPECT_EQ(k, key);
    EXPECT_EQ(back.silent, c.loudness.silent);
    EXPECT_EQ(back.fromTag, c.loudness.fromTag);
    EXPECT_EQ(back.firstSoundFrame, c.loudness.firstSoundFrame);
    EXPECT_EQ(back.lastSoundFrame, c.loudness.lastSoundFrame);
    EXPECT_EQ(back.outroMs, c.loudness.outroMs);
    EXPECT_EQ(back.waveform, c.loudness.waveform);
    EXPECT_TRUE(back.current);
    if (!c.loudness.silent) {
      EXPECT_NEAR(back.loudnessLufs, c.loudness.loudnessLufs, 0.005);
      EXPECT_NEAR(back.peakDbfs, c.loudness.peakDbfs, 0.005);
    }
  }
}

TEST(CacheLine, AnythingElseIsRefused) {
  const char* lines[] = {
      "",
      "garbage",
      "1\t2\t-1800\t-100\t0\t10\t-1\t-",             // no path
      "1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a\textra",  // one field too many
      "1\t2\t-1800\t-100\t0\t10\t-\t/a",             // the former version's line
      "x\t2\t-1800\t-100\t0\t10\t-1\t-\t/a",
      "1\t2\t-18.5\t-100\t0\t10\t-1\t-\t/a",   // not whole hundredths
      "-1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a",  // negative size
      "1\t2\t-1800\t-100\t20\t10\t-1\t-\t/a",  // sound ends before it starts
      "1\t2\t-1800\t-100\t-5\t10\t-1\t-\t/a",
      "1\t2\t-1800\t-100\t44100\t90000\t10\t-\t/a",          // outro before the first sound
      "1\t2\t-1800\t-100\t441\t90000\t2100\t-\t/a",          // outro after the last
      "1\t2\t-1800\t-100\t0\t99999999999999999\t-1\t-\t/a",  // longer than any item
      "1\t2\t-1800\t-100\t20\t900\t-2\t-\t/a",
      "1\t2\t-1800\t-100\t20\t900\t\t-\t/a",      // an empty outro
      "1\t2\t-99999999\t-100\t0\t10\t-1\t-\t/a",  // no decoder gives that
      "1\t2\t-1800\t-100\t0\t10\t-1\tq\t/a",      // unknown flag
      "1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a%2",    // cut escape
      "1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a%zz",
      "1\t2\t-1800\t-100\t0\t10\t-1\t-\t",  // empty path
      "99999999999999999999\t2\t-1800\t-100\t0\t10\t-1\t-\t/a",
  };
  // The lines of version 3, which the current one reads too.
  for (const char* line : lines) {
    CacheKey key;
    Loudness l;
    EXPECT_FALSE(ParseCacheLine(line, &key, &l, 3)) << line;
  }
  // The current version's overview field.
  const std::string overviews[] = {"", "AB*", "A B", std::string(kWaveformPoints + 1, 'A')};
  for (const std::string& overview : overviews) {
    CacheKey key;
    Loudness l;
    EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-1\t-\t" + overview + "\t/a", &key, &l))
        << overview;
  }
  // Each version reads only its own lines.
  CacheKey key;
  Loudness l;
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a", &key, &l, 1));
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-\t/a", &key, &l, 3));
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-1\t-\t/a", &key, &l, 4));
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-1\t-\tAB\t/a", &key, &l, 3));
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t10\t-1\t-\tAB\t/a", &key, &l, 5));
  // Milliseconds of an older version far below zero: refused before they are turned into
  // frames, which would overflow (found by fuzzing).
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t-11700012345678180\t10\t?\t-\t/a", &key, &l, 2));
  EXPECT_FALSE(ParseCacheLine("1\t2\t-1800\t-100\t0\t-11700012345678180\t?\t-\t/a", &key, &l, 2));
}

// A cache written by an older version (before outros were measured, or with positions in
// milliseconds): its lines keep their levels and sound positions, say that they are to be
// measured again, and say so again once written in the current form.
TEST(CacheLine, FormerVersionsReadAsNotCurrent) {
  EXPECT_EQ(CacheVersionOf("zarbel loudness 1"), 1);
  EXPECT_EQ(CacheVersionOf("zarbel loudness 2"), 2);
  EXPECT_EQ(CacheVersionOf(kCacheHeader), kCacheVersion);
  EXPECT_EQ(CacheVersionOf("zarbel loudness 3"), 3);
  EXPECT_EQ(CacheVersionOf("zarbel loudness 5"), 0);
  CacheKey key;
  Loudness old;
  ASSERT_TRUE(ParseCacheLine("5\t6\t-1834\t-120\t40\t9000\tt\t/m/a.mp3", &key, &old, 1));
  EXPECT_EQ(key, (CacheKey{"/m/a.mp3", 5, 6}));
  EXPECT_NEAR(old.loudnessLufs, -18.34, 1e-9);
  EXPECT_EQ(old.lastSoundFrame, PositionOfMs(9000));
  EXPECT_TRUE(old.fromTag);
  EXPECT_FALSE(old.current);
  EXPECT_EQ(old.outroMs, -1);
  Loudness back;
  ASSERT_TRUE(ParseCacheLine(FormatCacheLine(key, old), &key, &back));
  EXPECT_FALSE(back.current);

  Loudness two;
  ASSERT_TRUE(ParseCacheLine("5\t6\t-1834\t-120\t40\t9000\t7000\t-\t/m/a.mp3", &key, &two, 2));
  EXPECT_EQ(two.firstSoundFrame, PositionOfMs(40));
  EXPECT_EQ(two.lastSoundFrame, PositionOfMs(9000));
  EXPECT_EQ(two.outroMs, 7000);
  EXPECT_FALSE(two.current);

  // Version 3 kept frames and no overview: measured again for it.
  Loudness three;
  ASSERT_TRUE(ParseCacheLine("5\t6\t-1834\t-120\t40\t9000\t100\t-\t/m/a.mp3", &key, &three, 3));
  EXPECT_EQ(three.firstSoundFrame, 40);
  EXPECT_EQ(three.lastSoundFrame, 9000);
  EXPECT_EQ(three.outroMs, 100);
  EXPECT_TRUE(three.waveform.empty());
  EXPECT_FALSE(three.current);
}

TEST(LoudnessTip, SaysWhatTheTrackWillGet) {
  Loudness l;
  l.loudnessLufs = -30.04;
  l.peakDbfs = -20;
  LevelSettings settings;
  EXPECT_EQ(LoudnessTip(MeasureState::Done, &l, settings),
            "Loudness -30.0 LUFS, peak -20.0 dBFS; plays at +12.0 dB");
  settings.matchLevels = false;
  EXPECT_EQ(LoudnessTip(MeasureState::Done, &l, settings),
            "Loudness -30.0 LUFS, peak -20.0 dBFS; level matching is off");
  l.silent = true;
  EXPECT_EQ(LoudnessTip(MeasureState::Done, &l, settings),
            "Silent: skipped by automatic hand-over");
  EXPECT_NE(LoudnessTip(MeasureState::Pending, nullptr, settings).find("being measured"),
            std::string::npos);
  EXPECT_NE(LoudnessTip(MeasureState::Failed, nullptr, settings).find("could not"),
            std::string::npos);
}

}  // namespace
