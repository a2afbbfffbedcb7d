// SPDX-License-Identifier: GPL-3.0-or-later
// Pausing every channel at once: a stream and a song stand still and silent while
// paused, still count as playing, and go on from where they stood.
#include <string>
#include <vector>

#include "offline_fixture.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace audiotest {
namespace {

using namespace testsupport;

class Pause : public OfflineEngine {
 protected:
  TempDir dir_;
};

TEST_F(Pause, EveryChannelStandsStillAndSilentThenGoesOnWhereItStood) {
  const std::string tone = dir_.File("tone.wav");
  ToneSpec spec;
  spec.seconds = 3;
  ASSERT_TRUE(MakeTone(tone, spec));
  const std::string modPath = dir_.File("tune.mod");
  ASSERT_TRUE(WriteBytes(modPath, TinyMod(428, 32, 16)));  // 1.92 s

  FSOUND_STREAM* stream = FSOUND_Stream_Open(tone.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  FMUSIC_MODULE* song = FMUSIC_LoadSong(modPath.c_str());
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(FMUSIC_PlaySong(song));
  Render(500);
  const int streamAt = FSOUND_Stream_GetTime(stream);
  const int songAt = FMUSIC_GetTime(song);

  EXPECT_TRUE(FSOUND_SetPaused(FSOUND_ALL, true));
  EXPECT_TRUE(FSOUND_GetPaused(channel));
  // The ramp of the last volume is cut short, so allow the first frames.
  const std::vector<float> paused = Render(1000);
  EXPECT_LT(MeasureSide(paused, 0, 441).peak, 1e-6);
  // The pause's 5 ms ramp plays on, then the positions stand still.
  EXPECT_GE(FSOUND_Stream_GetTime(stream), streamAt);
  EXPECT_LE(FSOUND_Stream_GetTime(stream), streamAt + 5);
  EXPECT_GE(FMUSIC_GetTime(song), songAt);
  EXPECT_LE(FMUSIC_GetTime(song), songAt + 5);
  EXPECT_TRUE(FSOUND_IsPlaying(channel));
  EXPECT_TRUE(FMUSIC_IsPlaying(song));

  // A channel started during the pause plays.
  FSOUND_STREAM* later = FSOUND_Stream_Open(tone.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int laterChannel = FSOUND_Stream_Play(FSOUND_FREE, later);
  EXPECT_FALSE(FSOUND_GetPaused(laterChannel));
  Render(200);
  EXPECT_NEAR(FSOUND_Stream_GetTime(later), 200, 30);
  FSOUND_Stream_Stop(later);

  EXPECT_TRUE(FSOUND_SetPaused(FSOUND_ALL, false));
  EXPECT_FALSE(FSOUND_GetPaused(channel));
  const std::vector<float> resumed = Render(300);
  EXPECT_GT(MeasureSide(resumed, 0, 441).rms, 0.1);
  EXPECT_NEAR(FSOUND_Stream_GetTime(stream), streamAt + 300, 30);
  EXPECT_NEAR(FMUSIC_GetTime(song), songAt + 300, 30);
}

TEST_F(Pause, AStoppedOrUnknownChannelCannotBePausedAndAPausedOneStopsAtOnce) {
  const std::string tone = dir_.File("tone.wav");
  ASSERT_TRUE(MakeTone(tone, ToneSpec{}));
  EXPECT_FALSE(FSOUND_SetPaused(-1, true));
  EXPECT_FALSE(FSOUND_SetPaused(12345, true));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(tone.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  Render(100);
  EXPECT_TRUE(FSOUND_SetVolume(channel, 100));
  EXPECT_TRUE(FSOUND_SetPaused(channel, true));
  EXPECT_EQ(FSOUND_GetVolume(channel), 100);
  EXPECT_TRUE(FSOUND_Stream_Stop(stream));
  EXPECT_EQ(FSOUND_GetVolume(channel), -1);
  EXPECT_FALSE(FSOUND_IsPlaying(channel));
  EXPECT_FALSE(FSOUND_GetPaused(channel));
  EXPECT_FALSE(FSOUND_SetPaused(channel, false));
  // The mixer let go of it at once: the lowest channel is free for the next start
  // (a handle's low byte is its channel number).
  Render(20);
  FSOUND_STREAM* more = FSOUND_Stream_Open(tone.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, more) & 0xff, channel & 0xff);
}

}  // namespace
}  // namespace audiotest
