// SPDX-License-Identifier: GPL-3.0-or-later
// Songs, MIDI as a stream and CD tracks through the library interface: the real
// decoders behind the mixer, checked on the rendered output.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "audio/decoders/decoder_table.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "offline_fixture.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using namespace testsupport;

namespace audiotest {
namespace {

class SongsAndCd : public OfflineEngine {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }
  // A disc image of three tracks: 1 s of 440 Hz, 2 s of 660 Hz, 1.5 s of 880 Hz.
  std::string DiscImage() {
    Bytes data;
    for (const auto& [seconds, hz] : {std::pair{1.0, 440.0}, {2.0, 660.0}, {1.5, 880.0}}) {
      const Bytes t = CdTone(seconds, hz, 0.5);
      data.insert(data.end(), t.begin(), t.end());
    }
    EXPECT_TRUE(WriteBytes(dir_.File("disc.bin"), data));
    EXPECT_TRUE(WriteText(dir_.File("disc.cue"),
                          "FILE \"disc.bin\" BINARY\n"
                          "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                          "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                          "  TRACK 03 AUDIO\n    INDEX 01 00:03:00\n"));
    return dir_.File("disc.cue");
  }
  TempDir dir_;
};

TEST_F(SongsAndCd, SongsPlayOnceThroughTheMixerAndReportTheirTime) {
  const struct {
    const char* name;
    Bytes bytes;
    int lengthMs;
  } songs[] = {{"tune.mid", TwoFluteNotes(), 4500},      // its last note ends at 2.5 s, then rings
               {"tune.mod", TinyMod(428, 32, 8), 960}};  // 8 rows of 120 ms
  for (const auto& song : songs) {
    SCOPED_TRACE(song.name);
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(Write(song.name, song.bytes).c_str());
    ASSERT_NE(mod, nullptr);
    EXPECT_TRUE(FMUSIC_SetLooping(mod, false));
    EXPECT_TRUE(FMUSIC_PlaySong(mod));
    EXPECT_TRUE(FMUSIC_SetMasterVolume(mod, 255));
    const std::vector<float> first = Render(400);
    EXPECT_GT(MeasureSide(first, 0).rms, 0.005);
    EXPECT_TRUE(FMUSIC_IsPlaying(mod));
    EXPECT_NEAR(FMUSIC_GetTime(mod), 400, 60);
    Render(song.lengthMs + 600 - 400);
    EXPECT_FALSE(FMUSIC_IsPlaying(mod));  // once, not looped
    EXPECT_LT(MeasureSide(Render(200), 0).peak, 1e-4);
    EXPECT_TRUE(FMUSIC_StopSong(mod));
    EXPECT_TRUE(FMUSIC_FreeSong(mod));
  }
}

TEST_F(SongsAndCd, MidiFollowsTheMidiFlagInTheSoundSource) {
  const std::string path = Write("tune.mid", TwoFluteNotes());
  MySoundSource asSong(path, 0, false);  // the flag off: a song, without a length
  ASSERT_NE(asSong.song, nullptr);
  EXPECT_EQ(asSong.GetLength(), 0);
  ASSERT_EQ(asSong.Play(255), 0);
  Render(300);
  const int t = asSong.GetTime();
  Render(200);
  EXPECT_GT(asSong.GetTime(), t);
  asSong.Stop();

  MySoundSource asStream(path, 1, true);  // the flag on: a stream with its length
  ASSERT_NE(asStream.stream, nullptr);
  EXPECT_NEAR(asStream.GetLength(), 4500, 100);
}

TEST_F(SongsAndCd, OnlyMidiFilesAndModulesLoadAsSongsAndTheRefusalIsQuick) {
  ToneSpec tone;
  tone.seconds = 1;
  ASSERT_TRUE(MakeTone(dir_.File("a.mp3"), tone));
  ASSERT_TRUE(MakeTone(dir_.File("a.wav"), tone));
  ASSERT_TRUE(WriteText(dir_.File("notes.txt"), "A text that names MThd and M.K.\n"));
  // The right header, nothing playable behind it.
  ASSERT_TRUE(WriteText(dir_.File("header.mid"), "MThd is all there is to this file\n"));
  Bytes noise(64 * 1024);
  std::mt19937 random(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  Write("noise.mid", noise);
  Write("empty.mod", {});
  // The decoders' module loads once per process, on first use: not part of a refusal.
  zarbel::audio::LoadDecoders();
  for (const char* name :
       {"a.mp3", "a.wav", "notes.txt", "noise.mid", "empty.mod", "missing.xm", "header.mid"}) {
    const auto start = std::chrono::steady_clock::now();
    FMUSIC_MODULE* mod = FMUSIC_LoadSong(dir_.File(name).c_str());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_EQ(mod, nullptr) << name;
    EXPECT_LT(ms, 200) << name;
    if (mod) FMUSIC_FreeSong(mod);
  }
}

TEST_F(SongsAndCd, MidiAsAStreamHasItsLengthPositionAndSeek) {
  FSOUND_STREAM* stream = FSOUND_Stream_Open(Write("tune.mid", TwoFluteNotes()).c_str(),
                                             FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  EXPECT_NEAR(FSOUND_Stream_GetLengthMs(stream), 4500, 100);  // with 2 s of ring-out
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(FSOUND_SetVolume(channel, 255));
  EXPECT_GT(MeasureSide(Render(300), 0).rms, 0.005);  // the first note sounds
  EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 300, 30);
  // Seek to 2 s: the second note starts there.
  EXPECT_TRUE(FSOUND_Stream_SetTime(stream, 2000));
  Render(20);
  EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 2020, 30);
  EXPECT_GT(MeasureSide(Render(300), 0).rms, 0.005);
  Render(2300);
  EXPECT_FALSE(FSOUND_IsPlaying(channel));
  EXPECT_TRUE(FSOUND_Stream_Close(stream));
}

TEST_F(SongsAndCd, CdTracksOfAMappedImagePlayByDriveLetter) {
  zarbel::audio::MapCdDrive('d', DiscImage());
  EXPECT_EQ(FSOUND_CD_GetTrackLength('D', 2), 2000);
  EXPECT_EQ(FSOUND_CD_GetTrackLength('D', 3), 1506);  // 113 whole sectors
  EXPECT_EQ(FSOUND_CD_GetTrackLength('D', 9), 0);

  ASSERT_TRUE(FSOUND_CD_Play('D', 2));
  EXPECT_FALSE(FSOUND_CD_GetPaused('D'));
  const Measure m = MeasureSide(Render(500), 0, 2205);
  EXPECT_NEAR(m.hz, 660, 10);
  EXPECT_NEAR(m.peak, 0.5, 0.02);
  EXPECT_NEAR(FSOUND_CD_GetTrackTime('D'), 500, 30);
  EXPECT_EQ(FSOUND_CD_SetVolume('D', 128), 1);
  Render(50);
  EXPECT_NEAR(MeasureSide(Render(200), 0).peak, 0.25, 0.02);
  EXPECT_TRUE(FSOUND_CD_Stop('D'));
  Render(20);
  EXPECT_TRUE(FSOUND_CD_GetPaused('D'));
  EXPECT_LT(MeasureSide(Render(100), 0).peak, 1e-4);

  // The program's own path form: the drive letter and the track number of the name.
  MySoundSource track("D:\\Track03.cda", 0, false);
  ASSERT_TRUE(track.IsCdTrack());
  EXPECT_EQ(track.GetCdTrack(), 3);
  EXPECT_EQ(track.GetLength(), 1506);
  ASSERT_EQ(track.Play(255), 0);
  EXPECT_NEAR(MeasureSide(Render(400), 0, 2205).hz, 880, 10);
  track.Stop();
}

}  // namespace
}  // namespace audiotest
