// SPDX-License-Identifier: GPL-3.0-or-later
// One sine cut into tracks of odd lengths and played as an automatic mix with the default
// settings (level matching on, hand-over at the last sound, no fades): the mix is the sine
// again, every frame in place, with no step at any join.
#include <cmath>
#include <string>
#include <vector>

#include "decks_fixture.h"

namespace deckstest {
namespace {

constexpr double kHz = 1000;
constexpr double kAmplitude = 0.5;

// The sine's frames [from, from + frames) at `rate`, after `lead` frames of silence, written
// by ffmpeg with `codec`.
bool WritePiece(const std::string& path, int rate, long from, long frames, long lead,
                const std::string& codec) {
  const std::string n = "(n-" + std::to_string(lead) + ")";
  const std::string wave = "gte(" + n + "\\,0)*" + std::to_string(kAmplitude) + "*sin(2*PI*" +
                           std::to_string(kHz) + "*(" + n + "+" + std::to_string(from) + ")/" +
                           std::to_string(rate) + ")";
  return testsupport::RunQuiet(
      "ffmpeg -nostdin -y -hide_banner -loglevel error -f lavfi -i " +
      testsupport::ShellQuote("aevalsrc=" + wave + "|" + wave + ":s=" + std::to_string(rate)) +
      " -af atrim=end_sample=" + std::to_string(lead + frames) + " " + codec + " " +
      testsupport::ShellQuote(path));
}

// How far the left channel strays from one unbroken sine of kHz, fitted to its first
// stretch of sound: the largest difference in any frame (relative to the sine's amplitude)
// and the largest shift of its phase (in frames), away from the mix's two ends.
struct Straying {
  long frames = 0;  // from the first frame of sound to the last
  double step = 0;
  double shiftFrames = 0;
};
Straying Stray(const std::vector<float>& mix, long edge) {
  const long total = static_cast<long>(mix.size() / 2);
  auto at = [&](long i) { return static_cast<double>(mix[2 * static_cast<std::size_t>(i)]); };
  long first = 0, last = total - 1;
  while (first < total && std::fabs(at(first)) < 1e-4) ++first;
  while (last > first && std::fabs(at(last)) < 1e-4) --last;
  Straying s;
  s.frames = last - first + 1;
  const double w = 2 * M_PI * kHz / 44100;
  // The phase and amplitude of a stretch of whole periods, by least squares.
  constexpr long kFit = 441;
  auto fit = [&](long from, double* amplitude) {
    double c = 0, d = 0;
    for (long i = from; i < from + kFit; ++i) {
      c += at(i) * std::cos(w * i);
      d += at(i) * std::sin(w * i);
    }
    *amplitude = 2 * std::hypot(c, d) / kFit;
    return std::atan2(c, d);
  };
  double amplitude = 0;
  const double phase = fit(first + edge, &amplitude);
  for (long from = first + edge; from + kFit < last - edge; from += kFit / 4) {
    double a = 0;
    const double d = std::remainder(fit(from, &a) - phase, 2 * M_PI);
    s.shiftFrames = std::max(s.shiftFrames, std::fabs(d) / w);
  }
  for (long i = first + edge; i < last - edge; ++i) {
    const double ideal = amplitude * std::sin(w * i + phase);
    s.step = std::max(s.step, std::fabs(at(i) - ideal) / amplitude);
  }
  return s;
}

TEST_F(Decks, OddLengthTracksJoinToTheFrameWithTheDefaultSettings) {
  const struct Case {
    const char* what;
    const char* extension;
    const char* codec;
    int rate;
    std::vector<long> lengths;  // at `rate`
    long lead;                  // frames of silence before each track
    // The largest difference from the sine allowed, of its amplitude: a lossy codec's own
    // error at a file's edges, and a part of a frame's shift (one frame is 0.14).
    double step;
    // The largest shift allowed, in frames: none at the mixing rate; a file at another
    // rate lasts a fraction of a frame more or less than the whole frames it plays.
    double shift;
  } cases[] = {
      {"16-bit WAV, cut at 80123",
       "wav",
       "-c:a pcm_s16le",
       44100,
       {80123, 91214, 91144},
       0,
       0.01,
       0.01},
      // Each starts at its first sound (all at one level: the silence lowers their loudness).
      {"the same, each after silence",
       "wav",
       "-c:a pcm_s16le",
       44100,
       {80123, 91214},
       12345,
       0.01,
       0.01},
      {"24-bit FLAC after silence",
       "flac",
       "-c:a flac -sample_fmt s32",
       44100,
       {80123, 91214},
       4321,
       0.01,
       0.01},
      {"24-bit FLAC, CD lengths",
       "flac",
       "-c:a flac -sample_fmt s32",
       44100,
       {588 * 137, 588 * 151, 588 * 99},
       0,
       0.01,
       0.01},
      {"24-bit WAV at 48 kHz", "wav", "-c:a pcm_s24le", 48000, {80123, 91211, 61000}, 0, 0.1, 0.7},
      {"16-bit FLAC at 48 kHz", "flac", "-c:a flac", 48000, {77777, 88200}, 0, 0.1, 0.7},
      {"MP3", "mp3", "-c:a libmp3lame -b:a 320k", 44100, {80123, 91214, 91144}, 0, 0.1, 0.2},
      {"Opus", "opus", "-c:a libopus -b:a 256k", 48000, {80123, 91211, 61000}, 0, 0.1, 0.7},
  };
  analysis::LevelSettings defaults;
  decks_.SetLevels(defaults);
  decks_.SetAutoCrossfade(true);
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRows(0);
    ClearRows(1);
    long from = 0;
    double outFrames = 0;
    for (std::size_t i = 0; i < c.lengths.size(); ++i) {
      const std::string path = dir_.File(std::to_string(made++) + "." + std::string(c.extension));
      ASSERT_TRUE(WritePiece(path, c.rate, from, c.lengths[i], c.lead, c.codec)) << path;
      from += c.lengths[i];
      outFrames += static_cast<double>(c.lengths[i]) * 44100 / c.rate;
      Add(i % 2 == 0 ? kLeft : kRight, path);
      loudness_.Measure(path);
    }
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    std::vector<float> mix;
    for (int step = 0; step < 1000 && (decks_.At(kLeft).Ticks() || decks_.At(kRight).Ticks());
         ++step) {
      const std::vector<float> part = Render(10);
      mix.insert(mix.end(), part.begin(), part.end());
    }
    const std::vector<float> tail = Render(100);  // the limiter's delay
    mix.insert(mix.end(), tail.begin(), tail.end());
    const Straying s = Stray(mix, 2000);
    EXPECT_NEAR(s.frames, outFrames, c.rate == 44100 ? 1 : c.lengths.size());
    EXPECT_LT(s.step, c.step);
    EXPECT_LT(s.shiftFrames, c.shift);
  }
}

}  // namespace
}  // namespace deckstest
