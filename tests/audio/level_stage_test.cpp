// SPDX-License-Identifier: GPL-3.0-or-later
// The level stage through the library interface: set on an item, it multiplies what is
// heard, stays through a seek and is used again by the item's next play.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "offline_fixture.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace audiotest {
namespace {

using namespace testsupport;

class LevelStage : public OfflineEngine {
 protected:
  TempDir dir_;
};

TEST_F(LevelStage, StreamLevelMultipliesVolumeAndMasterAndStaysWithTheStream) {
  const std::string path = dir_.File("tone.wav");
  ToneSpec spec;
  spec.seconds = 4;
  spec.amplitude = 0.1;
  ASSERT_TRUE(MakeTone(path, spec));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const double unity = 0.1 / std::sqrt(2.0);

  zarbel::audio::SetStreamLevel(stream, 2.0f);  // before the play: used by it
  int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 128));
  FSOUND_SetSFXMasterVolume(128);
  Render(50);
  EXPECT_NEAR(MeasureSide(Render(200), 0).rms, unity * 2 * 128 / 255 * 128 / 255, 0.002);

  ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 2000));
  Render(100);
  EXPECT_NEAR(MeasureSide(Render(200), 0).rms, unity * 2 * 128 / 255 * 128 / 255, 0.002)
      << "a seek keeps the level";

  FSOUND_SetSFXMasterVolume(255);
  channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 255));
  Render(50);
  EXPECT_NEAR(MeasureSide(Render(200), 0).rms, unity * 2, 0.002) << "the next play keeps it";
}

// A level that arrives while the item is heard glides there over 3 s in even steps of dB;
// a play held for its level begins at the level that comes, from its first frame; a hold
// that runs out begins at the level the item had.
TEST_F(LevelStage, HeldPlaysBeginAtTheirLevelAndLaterLevelsGlide) {
  const std::string path = dir_.File("tone.wav");
  ToneSpec spec;
  spec.seconds = 8;
  spec.amplitude = 0.1;
  spec.frequency = 400;  // a whole number of periods in each 10 ms window
  ASSERT_TRUE(MakeTone(path, spec));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const double unity = 0.1 / std::sqrt(2.0);
  auto rmsDb = [](const std::vector<float>& mix, double seconds) {
    const auto at = static_cast<std::size_t>(seconds * 44100);
    return 20 * std::log10(MeasureSide(mix, 0, at, at + 441).rms);
  };

  // Held; the level comes 300 ms later: silence, then the tone from its start at 0.25.
  zarbel::audio::SetStreamLevel(stream, 0.5f);
  zarbel::audio::AwaitStreamLevel(stream, 1000);
  int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 255));
  EXPECT_EQ(MeasureSide(Render(300), 0).peak, 0.0);
  EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0) << "nothing was taken while held";
  zarbel::audio::SetStreamLevel(stream, 0.25f);
  const std::vector<float> begun = Render(500);
  EXPECT_NEAR(MeasureSide(begun, 0, 441).rms, unity * 0.25, 0.001);
  EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 500, 30);

  // Held for 400 ms at most: it begins at 0.5, and a level of 2 arriving later glides from
  // 0.5 to 2 over 3 s, never by more than 0.01 dB from one 10 ms window to the next.
  zarbel::audio::SetStreamLevel(stream, 0.5f);
  zarbel::audio::AwaitStreamLevel(stream, 400);
  channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 255));
  EXPECT_EQ(MeasureSide(Render(390), 0, 441).peak, 0.0);  // after the first play's stop ramp
  Render(110);
  EXPECT_NEAR(MeasureSide(Render(200), 0).rms, unity * 0.5, 0.001) << "the hold ran out";
  zarbel::audio::SetStreamLevel(stream, 2.0f);
  const std::vector<float> glide = Render(3500);
  const double from = 20 * std::log10(unity * 0.5), to = 20 * std::log10(unity * 2);
  EXPECT_NEAR(rmsDb(glide, 0.01), from, 0.1);
  EXPECT_NEAR(rmsDb(glide, 1.5), (from + to) / 2, 0.2) << "even steps of dB";
  EXPECT_NEAR(rmsDb(glide, 3.2), to, 0.05);
  double widest = 0;
  for (double t = 0.02; t < 3.3; t += 0.01)
    widest = std::max(widest, rmsDb(glide, t) - rmsDb(glide, t - 0.01));
  EXPECT_LT(widest, 0.06);  // 12 dB over 3 s: 0.04 dB a window
}

TEST_F(LevelStage, SongLevelAppliesToModules) {
  const std::string path = dir_.File("tiny.mod");
  ASSERT_TRUE(WriteBytes(path, TinyMod(428, 32, 16)));
  FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  Render(100);
  const double plain = MeasureSide(Render(500), 0).rms;
  ASSERT_GT(plain, 0.001);
  zarbel::audio::SetSongLevel(song, 0.25f);
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  Render(100);
  EXPECT_NEAR(MeasureSide(Render(500), 0).rms / plain, 0.25, 0.02);
}

}  // namespace
}  // namespace audiotest
