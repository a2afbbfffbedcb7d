// SPDX-License-Identifier: GPL-3.0-or-later
// Where the automatic crossfade hands over at each mix point, heard in an offline render:
// when the incoming track starts, when the countdown and the end times say it will, and
// where the position slider marks it.
#include <cmath>
#include <string>
#include <vector>

#include "decks_fixture.h"
#include "support/test_songs.h"

namespace deckstest {
namespace {

// A 16-bit stereo WAV of a 400 Hz sine in stretches of a given RMS level (dBFS; -inf
// for silence).
struct Stretch {
  double rmsDb;
  double seconds;
};
bool WriteSteps(const std::string& path, const std::vector<Stretch>& stretches) {
  std::vector<std::int16_t> samples;
  long n = 0;
  for (const Stretch& s : stretches) {
    const double amplitude = std::isinf(s.rmsDb) ? 0 : std::sqrt(2.0) * std::pow(10, s.rmsDb / 20);
    for (long i = 0; i < static_cast<long>(s.seconds * 44100); ++i, ++n) {
      const auto v = static_cast<std::int16_t>(
          std::lround(32767 * amplitude * std::sin(2 * M_PI * 400 * n / 44100.0)));
      samples.push_back(v);
      samples.push_back(v);
    }
  }
  testsupport::Bytes bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  auto tag = [&bytes](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF");
  put(36 + data, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(2, 2);
  put(44100, 4);
  put(44100 * 4, 4);
  put(4, 2);
  put(16, 2);
  tag("data");
  put(data, 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return testsupport::WriteBytes(path, bytes);
}

// The start (ms) of the first 10 ms window of the mix holding the 1 kHz tone; -1 for none.
long OnsetMs(const std::vector<float>& mix, double hz) {
  for (long at = 0; (at + 1) * 441 <= static_cast<long>(mix.size() / 2); ++at) {
    if (testsupport::ToneAmplitude(mix, at * 441, (at + 1) * 441, hz) > 0.05) return at * 10;
  }
  return -1;
}

class MixPoints : public Decks {};

// The outgoing track plays from 0 on the left: 400 Hz, loud for 6 s, then 3 s at 25 dB
// less (its outro, from 6 s to its last sound at 9 s), then 2 s of silence (its end at
// 11 s); or loud for 9 s and silent to 11 s (no outro). The incoming one on the right is a
// 1 kHz tone of 3 s whose fade-in of 2 s is flat, so that it is heard at full level from
// its first sample.
TEST_F(MixPoints, TheIncomingTrackStartsWhereTheChoiceSays) {
  const std::string withOutro = dir_.File("outro.wav"), hard = dir_.File("hard.wav");
  const double silence = -std::numeric_limits<double>::infinity();
  ASSERT_TRUE(WriteSteps(withOutro, {{-10, 6}, {-35, 3}, {silence, 2}}));
  ASSERT_TRUE(WriteSteps(hard, {{-10, 9}, {silence, 2}}));
  const std::string incoming = Make("in.wav", testsupport::TonePart(-10, 1000, 0, 3, 0));
  for (const std::string& path : {withOutro, hard, incoming}) loudness_.Measure(path);
  ASSERT_NEAR(loudness_.Measured(withOutro)->outroMs, 6000, 10);
  ASSERT_EQ(loudness_.Measured(hard)->outroMs, -1);

  using analysis::MixPoint;
  const struct {
    const char* what;
    MixPoint point;
    std::string outgoing;
    long startMs;     // where the incoming starts, on the outgoing's clock
    long leftEndsMs;  // where the outgoing ends
  } cases[] = {
      {"at the end: the fade-in's length before it", MixPoint::kEnd, withOutro, 9000, 11000},
      {"at the last sound: the fade-in's length before it", MixPoint::kLastSound, withOutro, 7000,
       9000},
      {"at the outro, whatever the fade-in", MixPoint::kOutro, withOutro, 6000, 9000},
      {"at the outro, a track without one: at the last sound", MixPoint::kOutro, hard, 7000, 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRows(0);
    ClearRows(1);
    Add(kLeft, c.outgoing);
    Add(kRight, incoming);
    analysis::LevelSettings levels;
    levels.matchLevels = false;
    levels.mixPoint = c.point;
    decks_.SetLevels(levels);
    Fade(kRight, true) = {0, 2000, false};  // flat: full level from the start
    Fade(kLeft, false) = {1, 1000, false};  // linear
    decks_.SetAutoCrossfade(true);

    const long begin = Now();
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    std::vector<float> mix = Render(1000);
    const RunOut plan = decks_.PlanRunOut();
    EXPECT_NEAR(plan.countdownMs, c.startMs - 1000, 10);
    EXPECT_NEAR(plan.endsInMs[0], c.leftEndsMs - 1000, 10);
    EXPECT_NEAR(plan.endsInMs[1], c.startMs + 3000 - 1000, 10);
    EXPECT_EQ(decks_.HandOverMarkMs(kLeft), c.startMs);

    const std::vector<float> rest = Render(c.leftEndsMs + 500 - 1000);
    mix.insert(mix.end(), rest.begin(), rest.end());
    EXPECT_NEAR(OnsetMs(mix, 1000), c.startMs, 10);
    if (c.point == MixPoint::kOutro && c.outgoing == withOutro) {
      // The outgoing fades out over the rest, from its outro to its last sound.
      const auto level = [&mix](long fromMs) {
        return testsupport::ToneAmplitude(mix, fromMs * 441 / 10, (fromMs + 100) * 441 / 10, 400);
      };
      const double atOutro = level(6000);
      EXPECT_GT(atOutro, 0.01);
      const double halfway = level(7450) / atOutro;
      EXPECT_GT(halfway, 0.2);
      EXPECT_LT(halfway, 0.7);
      EXPECT_LT(level(8850) / atOutro, 0.1);
    }
    EXPECT_EQ(Now() - begin, c.leftEndsMs + 500);
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
    Render(100);  // the stops' ramps
  }
}

}  // namespace
}  // namespace deckstest

namespace deckstest {
namespace {

// A module whose note falls silent halfway (0.96 s of sound, 0.96 s of silence) hands over
// at its last sound, as a file does; at "end of file" it plays its silence out.
TEST_F(MixPoints, ASongHandsOverAtItsLastSound) {
  const std::string song = dir_.File("ends.mod");
  ASSERT_TRUE(testsupport::WriteBytes(song, testsupport::TinyMod(428, 32, 16, 8)));
  const std::string incoming = Make("in.wav", testsupport::TonePart(-10, 1000, 0, 1, 0));
  for (const std::string& path : {song, incoming}) loudness_.Measure(path);
  const struct {
    analysis::MixPoint point;
    long startMs;
  } cases[] = {{analysis::MixPoint::kLastSound, 960}, {analysis::MixPoint::kEnd, 1920}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startMs);
    ClearRows(0);
    ClearRows(1);
    Add(kLeft, song);
    Add(kRight, incoming);
    analysis::LevelSettings levels;
    levels.mixPoint = c.point;
    decks_.SetLevels(levels);
    decks_.SetAutoCrossfade(true);
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    const std::vector<float> mix = Render(2500);
    EXPECT_NEAR(OnsetMs(mix, 1000), c.startMs, 30);
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
    Render(100);
  }
}

}  // namespace
}  // namespace deckstest
