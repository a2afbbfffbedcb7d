// SPDX-License-Identifier: GPL-3.0-or-later
// The levels the mixing thread publishes for each channel and for the program.
#include <cmath>
#include <string>

#include "audio/layer.h"
#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;
using zarbel::audio::LevelReading;
using zarbel::audio::TakeChannelLevel;
using zarbel::audio::TakeProgramLevel;

double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

class LevelMeterTest : public OfflineEngine {
 protected:
  struct Played {
    FSOUND_STREAM* stream = nullptr;
    int channel = -1;
  };
  Played PlayTone(const std::string& name, double amplitude, int volume = 255) {
    const std::string path = dir_.File(name);
    ToneSpec spec;
    spec.seconds = 3;
    spec.amplitude = amplitude;
    Played played;
    if (!MakeTone(path, spec)) return played;
    played.stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    if (!played.stream) return played;
    played.channel = FSOUND_Stream_Play(FSOUND_FREE, played.stream);
    FSOUND_SetVolume(played.channel, volume);
    return played;
  }
  // What the meters read over the next `ms`, taken 30 times a second as the window does.
  struct Readings {
    LevelReading first, second, program;
  };
  static void Merge(LevelReading& into, const LevelReading& r) {
    into.peak = std::max(into.peak, r.peak);
    into.rms = r.rms;
    into.clipped = into.clipped || r.clipped;
  }
  static Readings Watch(int first, int second, int ms) {
    Readings seen;
    for (int t = 0; t < ms; t += 33) {
      Render(33);
      Merge(seen.first, TakeChannelLevel(first));
      Merge(seen.second, TakeChannelLevel(second));
      Merge(seen.program, TakeProgramLevel());
    }
    return seen;
  }
  TempDir dir_;
};

// A -12 dBFS tone reads -12 dB peak on its channel and on the program; a channel turned
// down, and one that does not play, read nothing; nothing at that level lights a clip light.
TEST_F(LevelMeterTest, AToneReadsItsLevelOnItsChannelAndTheProgram) {
  const Played tone = PlayTone("tone.wav", std::pow(10.0, -12.0 / 20.0));
  const Played quiet = PlayTone("quiet.wav", 0.5, 0);
  ASSERT_GE(tone.channel, 0);
  ASSERT_GE(quiet.channel, 0);
  Watch(tone.channel, quiet.channel, 500);  // the start and the smoothing are over
  const Readings r = Watch(tone.channel, quiet.channel, 1000);
  EXPECT_NEAR(Db(r.first.peak), -12.0, 0.5);
  EXPECT_NEAR(Db(r.program.peak), -12.0, 0.5);
  // A sine's RMS is 3 dB under its peak.
  EXPECT_NEAR(Db(r.first.rms), -15.0, 0.5);
  EXPECT_NEAR(Db(r.program.rms), -15.0, 0.5);
  EXPECT_EQ(r.second.peak, 0.0f);
  EXPECT_EQ(r.second.rms, 0.0f);
  EXPECT_FALSE(r.first.clipped || r.second.clipped || r.program.clipped);

  FSOUND_Stream_Stop(tone.stream);
  Render(100);
  const LevelReading gone = TakeChannelLevel(tone.channel);
  EXPECT_EQ(gone.peak, 0.0f);
  EXPECT_EQ(gone.rms, 0.0f);
}

// A source at full scale lights its channel's clip light even when turned down, and the
// program's, whose limiter caught it; two loud tones that only clip together light the
// program's alone.
TEST_F(LevelMeterTest, FullScaleLightsTheClipLights) {
  struct Case {
    const char* what;
    double firstAmplitude;
    int firstVolume;
    double secondAmplitude;
    bool firstClips, programClips;
  };
  const Case cases[] = {
      {"a clipped track", 1.0, 255, 0.0, true, true},
      {"a clipped track turned down", 1.0, 128, 0.0, true, false},
      {"two loud tracks together", 0.7, 255, 0.7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Played first = PlayTone(std::string(c.what) + "1.wav", c.firstAmplitude, c.firstVolume);
    const Played second = c.secondAmplitude > 0
                              ? PlayTone(std::string(c.what) + "2.wav", c.secondAmplitude)
                              : Played{};
    ASSERT_GE(first.channel, 0);
    const Readings r = Watch(first.channel, second.channel, 500);
    EXPECT_EQ(r.first.clipped, c.firstClips);
    EXPECT_FALSE(r.second.clipped);
    EXPECT_EQ(r.program.clipped, c.programClips);
    // The program never reaches full scale itself: the limiter holds it under.
    EXPECT_LT(r.program.peak, 1.0f);
    FSOUND_Stream_Stop(first.stream);
    if (second.stream) FSOUND_Stream_Stop(second.stream);
    Render(100);
    TakeProgramLevel();
  }
}

}  // namespace
}  // namespace audiotest
