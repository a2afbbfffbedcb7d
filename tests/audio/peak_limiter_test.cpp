// SPDX-License-Identifier: GPL-3.0-or-later
// The program's true-peak limiter, through the offline render: loud material never goes
// above -1 dBTP (as a true-peak meter reads it), however many voices add up, a steady
// bass tone that is limited is not distorted, and material below the ceiling is passed on
// sample for sample, only 2 ms later.
#include "audio/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "offline_fixture.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace audiotest {
namespace {

using testsupport::Bytes;
using zarbel::audio::PeakLimiter;

constexpr double kPi = 3.14159265358979323846;
constexpr double kCeiling = PeakLimiter::kThreshold * (1 + 1e-5);

// 16-bit stereo PCM at 44 100 Hz, both sides alike.
Bytes Wav(const std::vector<std::int16_t>& samples) {
  Bytes b;
  auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto data = static_cast<std::uint32_t>(samples.size() * 4);
  text("RIFF"), le(36 + data, 4), text("WAVE"), text("fmt "), le(16, 4), le(1, 2), le(2, 2);
  le(44100, 4), le(44100 * 4, 4), le(4, 2), le(16, 2), text("data"), le(data, 4);
  for (std::int16_t s : samples)
    le(static_cast<std::uint16_t>(s), 2), le(static_cast<std::uint16_t>(s), 2);
  return b;
}

// One second of a 100 Hz tone at `peak` (of full scale), with a one-sample spike
// to `spike` in its middle when that is not 0.
std::vector<std::int16_t> Tone(double peak, double spike = 0) {
  std::vector<std::int16_t> s(44100);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] =
        static_cast<std::int16_t>(std::lround(32767 * peak * std::sin(2 * kPi * 100 * i / 44100)));
  }
  if (spike != 0) s[22050] = static_cast<std::int16_t>(std::lround(32767 * spike));
  return s;
}

// The highest true peak of interleaved stereo, found as the limiter finds it.
double TruePeak(const std::vector<float>& stereo) {
  double peak = 0;
  const std::size_t frames = stereo.size() / 2;
  for (int side = 0; side < 2; ++side) {
    std::vector<float> one(frames);
    for (std::size_t i = 0; i < frames; ++i) one[i] = stereo[2 * i + side];
    for (std::size_t i = 0; i + 16 <= frames; ++i) {
      peak = std::max(peak, static_cast<double>(PeakLimiter::TruePeakAt(&one[i])));
    }
  }
  return peak;
}

// Distortion and noise of the left side against a sine of `hz` fitted to it, in dB under
// the sine, over whole periods from `from`.
double ThdPlusNoiseDb(const std::vector<float>& stereo, std::size_t from, double hz) {
  const std::size_t n = static_cast<std::size_t>(std::lround(44100 / hz)) * 20;
  double c = 0, s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * kPi * hz * static_cast<double>(i) / 44100;
    c += stereo[2 * (from + i)] * std::cos(w);
    s += stereo[2 * (from + i)] * std::sin(w);
  }
  c *= 2.0 / n;
  s *= 2.0 / n;
  double rest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * kPi * hz * static_cast<double>(i) / 44100;
    const double e = stereo[2 * (from + i)] - (c * std::cos(w) + s * std::sin(w));
    rest += e * e;
  }
  return 10 * std::log10((rest / n) / ((c * c + s * s) / 2));
}

// What a true-peak meter that is not ours (ffmpeg's) reads of interleaved stereo, in dBTP.
double MeteredTruePeakDb(const std::vector<float>& stereo, const testsupport::TempDir& dir) {
  const std::string raw = dir.File("out.f32"), report = dir.File("meter.txt");
  testsupport::Bytes bytes(stereo.size() * sizeof(float));
  std::memcpy(bytes.data(), stereo.data(), bytes.size());
  EXPECT_TRUE(testsupport::WriteBytes(raw, bytes));
  EXPECT_TRUE(testsupport::RunQuiet(
      "(ffmpeg -nostdin -hide_banner -f f32le -ar 44100 -ac 2 -i " + testsupport::ShellQuote(raw) +
      " -af ebur128=peak=true -f null - 2>" + testsupport::ShellQuote(report) + ")"));
  std::ifstream in(report);
  std::string line;
  double db = 100;
  bool inTruePeak = false;
  while (std::getline(in, line)) {
    if (line.find("True peak:") != std::string::npos) inTruePeak = true;
    const std::size_t at = line.find("Peak:");
    if (inTruePeak && at != std::string::npos) db = std::stod(line.substr(at + 5));
  }
  return db;
}

class Limiter : public OfflineEngine {
 protected:
  // Plays every file at full volume from the same moment; returns the first second.
  std::vector<float> PlayTogether(const std::vector<std::vector<std::int16_t>>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string path = dir_.File("f" + std::to_string(i) + ".wav");
      EXPECT_TRUE(testsupport::WriteBytes(path, Wav(files[i])));
      FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
      EXPECT_NE(stream, nullptr);
      EXPECT_TRUE(FSOUND_SetVolume(FSOUND_Stream_Play(FSOUND_FREE, stream), 255));
    }
    return Render(1000);
  }
  testsupport::TempDir dir_;
};

TEST_F(Limiter, LoudMaterialStaysUnderTheThresholdWithoutBeingCrushed) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::int16_t>> files;
  };
  const Case cases[] = {
      {"one tone at full scale", {Tone(1.0)}},
      {"a quiet tone with a one-sample spike at full scale", {Tone(0.3, -1.0)}},
      {"two loud tones summed", {Tone(0.8), Tone(0.8)}},
      {"a loud tone and a spike in another voice", {Tone(0.85), Tone(0.0, 1.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::vector<float> out = PlayTogether(c.files);
    double peak = 0;
    for (float s : out) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    EXPECT_LE(TruePeak(out), kCeiling);
    EXPECT_GE(peak, 0.8 * PeakLimiter::kThreshold);
  }
}

TEST_F(Limiter, MaterialUnderTheThresholdPassesUnchangedOnlyDelayed) {
  // 0.88 of full scale: just under the ceiling.
  const std::vector<std::int16_t> tone = Tone(0.88);
  const std::vector<float> out = PlayTogether({tone});
  for (std::size_t i = 0; i < PeakLimiter::kDelay; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
  for (std::size_t i = 0; i + PeakLimiter::kDelay < out.size() / 2; ++i) {
    ASSERT_EQ(out[2 * (i + PeakLimiter::kDelay)], tone[i] / 32768.0f) << i;
    ASSERT_EQ(out[2 * (i + PeakLimiter::kDelay) + 1], tone[i] / 32768.0f) << i;
  }
}

// A full-scale bass tone is lowered to the ceiling and stays a clean tone; one under
// the ceiling passes untouched; peaks between the samples (a tone at a quarter of the
// rate, its samples at 0.7 of its peak) are caught as well as those on them.
TEST(PeakLimiter, TruePeaksStayUnderTheCeilingAndBassIsNotDistorted) {
  struct Case {
    const char* what;
    double hz, amplitude, phase;
    double thdDb;  // the most distortion and noise allowed
  } cases[] = {
      {"a full-scale 50 Hz sine", 50, 1.0, 0, -60},
      {"a full-scale 100 Hz sine", 100, 1.0, 0, -60},
      {"a 50 Hz sine under the ceiling", 50, 0.8, 0, -80},
      {"peaks between the samples", 11025, 1.0, kPi / 4, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> signal(2 * 3 * 44100);
    for (std::size_t i = 0; i < signal.size() / 2; ++i) {
      signal[2 * i] = signal[2 * i + 1] =
          static_cast<float>(c.amplitude * std::sin(2 * kPi * c.hz * i / 44100 + c.phase));
    }
    PeakLimiter limiter;
    for (std::size_t at = 0; at < signal.size() / 2; at += 512) {
      limiter.Process(&signal[2 * at], std::min<std::size_t>(512, signal.size() / 2 - at));
    }
    EXPECT_LE(TruePeak(signal), kCeiling);
    EXPECT_LT(ThdPlusNoiseDb(signal, 44100, c.hz), c.thdDb);
    if (c.amplitude > 0.9) EXPECT_GT(TruePeak(signal), 0.97 * PeakLimiter::kThreshold);
  }
}

TEST(PeakLimiter, GainFallsOverTheLookAheadAndRecoversWithoutAStep) {
  // A steady 0.5 with one frame at 1.0: the frames around it are lowered gradually,
  // the peak lands on the threshold, and the gain is back to 1 within 0.8 s.
  PeakLimiter limiter;
  std::vector<float> in(2 * 44100, 0.5f);
  in[2 * 1000] = in[2 * 1000 + 1] = 1.0f;
  std::vector<float> out = in;
  limiter.Process(out.data(), out.size() / 2);
  const std::size_t peakAt = 1000 + PeakLimiter::kDelay;
  EXPECT_NEAR(out[2 * peakAt], PeakLimiter::kThreshold, 1e-6);
  double largestStep = 0;
  for (std::size_t i = PeakLimiter::kDelay + 1; i < out.size() / 2; ++i) {
    if (i == peakAt || i == peakAt + 1) continue;  // the spike itself
    largestStep =
        std::max(largestStep, static_cast<double>(std::fabs(out[2 * i] - out[2 * i - 2])));
  }
  // The gain falls by 0.11 over 88 frames: no frame-to-frame step of more than 0.002.
  EXPECT_LE(largestStep, 0.002);
  EXPECT_EQ(out.back(), 0.5f);
}

TEST(PeakLimiter, ThePieceSizesOfTheMixDoNotChangeTheOutput) {
  // Quiet stretches (passed on as they are) around loud ones (limited), cut into
  // pieces of every size against the same material a frame at a time.
  std::vector<float> in(2 * 30000);
  for (std::size_t i = 0; i < in.size() / 2; ++i) {
    const bool loud = (i / 4000) % 3 == 1;
    in[2 * i] = static_cast<float>((loud ? 1.3 : 0.6) * std::sin(2 * kPi * 220 * i / 44100));
    in[2 * i + 1] = -in[2 * i];
  }
  std::vector<float> single = in;
  PeakLimiter oneByOne;
  for (std::size_t i = 0; i < single.size() / 2; ++i) oneByOne.Process(&single[2 * i], 1);

  for (const std::size_t piece :
       {std::size_t(87), std::size_t(256), std::size_t(1000), std::size_t(4096)}) {
    SCOPED_TRACE(piece);
    std::vector<float> out = in;
    PeakLimiter limiter;
    for (std::size_t at = 0; at < out.size() / 2; at += piece) {
      limiter.Process(&out[2 * at], std::min(piece, out.size() / 2 - at));
    }
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], single[i]) << i / 2;
  }
}

// A loud master of bass and treble, played as the program plays: a true-peak meter of
// another program reads no more than -1 dBTP.
TEST_F(Limiter, AMeterOfAnotherProgramReadsNoTruePeakOverTheCeiling) {
  std::vector<std::int16_t> loud(44100);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const double t = static_cast<double>(i) / 44100;
    const double v = 0.7 * std::sin(2 * kPi * 60 * t) + 0.45 * std::sin(2 * kPi * 7000 * t) +
                     0.3 * std::sin(2 * kPi * 11025 * t + kPi / 4);
    loud[i] = static_cast<std::int16_t>(std::lround(32767 * std::clamp(v, -1.0, 1.0)));
  }
  const std::vector<float> out = PlayTogether({loud, loud});
  EXPECT_LE(MeteredTruePeakDb(out, dir_), -1.0);
  EXPECT_GT(MeteredTruePeakDb(out, dir_), -2.0);
}

}  // namespace
}  // namespace audiotest
