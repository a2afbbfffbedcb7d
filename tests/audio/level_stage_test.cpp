// The level stage through the library interface: set on an item, it multiplies what is
// heard, stays through a seek and is used again by the item's next play.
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

  zarbel::audio::SetStreamLevel(stream, 0.5f);  // while playing: at once
  Render(20);
  EXPECT_NEAR(MeasureSide(Render(200), 0).rms, unity * 0.5, 0.002);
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
