// SPDX-License-Identifier: GPL-3.0-or-later
// MySoundSource over the real engine (offline): its kinds, failure rules, tag
// text and channel handling.
#include "audio/sound_source.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "offline_fixture.h"
#include "rules/audio/sound_source_rules.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;

TEST(SoundSourceRules, CdTrackNumberIsTheTwoCharactersBeforeTheExtension) {
  struct Case {
    const char* path;
    int track;
  };
  for (const Case c : {Case{"D:\\Track03.cda", 3}, Case{"D:\\Track12.CDA", 12},
                       Case{"D:\\Track3.cda", 0},  // "k3" is no number
                       Case{"D: 7.cda", 7},        // a leading blank is allowed
                       Case{"X-1.cda", -1},        // so is a sign
                       Case{"D:\\3 .cda", 0},      // nothing may follow
                       Case{"3.cda", 0}, Case{"12.cda", 12}, Case{"", 0}}) {
    EXPECT_EQ(zarbel::audio::CdTrackNumberOf(c.path), c.track) << c.path;
  }
  EXPECT_TRUE(zarbel::audio::HasExtension("a/B.Cda", ".CDA"));
  EXPECT_TRUE(zarbel::audio::HasExtension("x.mId", ".MID"));
  EXPECT_FALSE(zarbel::audio::HasExtension("cda", ".CDA"));
  EXPECT_FALSE(zarbel::audio::HasExtension("x.mp3", ".MID"));
}

class SoundSource : public OfflineEngine {
 protected:
  TempDir dir_;
  std::string Tone(const std::string& name, const ToneSpec& spec = ToneSpec{}) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(MakeTone(path, spec));
    return path;
  }
};

TEST_F(SoundSource, UnopenedItemFailsQuietly) {
  for (const std::string& path :
       {dir_.File("missing.mp3"), dir_.path(), std::string("D:\\Track03.cda"), std::string("")}) {
    SCOPED_TRACE(path);
    MySoundSource item(path, 4, false);
    EXPECT_EQ(item.stream, nullptr);
    EXPECT_EQ(item.song, nullptr);
    EXPECT_EQ(item.Play(255), 1);
    EXPECT_FALSE(item.IsPlaying());
    EXPECT_FALSE(item.SetVolume(100));
    EXPECT_EQ(item.GetTime(), 0);
    EXPECT_EQ(item.GetLength(), 0);
    EXPECT_EQ(item.GetCdTrack(), 0);
    EXPECT_EQ(item.GetTagText(), "");
    item.Stop();
    EXPECT_EQ(item.GetPath(), path);
    EXPECT_EQ(item.listIndex, 4);
  }
}

// An item whose file was not there when it was made (a playlist loaded before its drive
// was mounted) plays once the file is there.
TEST_F(SoundSource, AnItemMadeBeforeItsFileExistsPlaysOnceItIsThere) {
  ToneSpec spec;
  spec.seconds = 1;
  const std::string made = Tone("later.flac", spec);
  const std::string path = dir_.File("here-later.flac");
  MySoundSource item(path, 0, false);
  EXPECT_EQ(item.Play(255), 1);
  std::filesystem::rename(made, path);
  ASSERT_EQ(item.Play(255), 0);
  EXPECT_TRUE(item.IsPlaying());
  EXPECT_NEAR(item.GetLength(), 1000, 50);
  EXPECT_GT(MeasureSide(Render(200), 0, 441).rms, 0.1);
  item.Stop();
}

TEST_F(SoundSource, StreamPlaysStopsAndRefusesVolumeOnceStopped) {
  ToneSpec spec;
  spec.seconds = 3;
  MySoundSource item(Tone("a.ogg", spec), 0, false);
  ASSERT_NE(item.stream, nullptr);
  EXPECT_EQ(item.song, nullptr);  // not a song: refused as one, opened as a stream
  EXPECT_NEAR(item.GetLength(), 3000, 50);
  ASSERT_EQ(item.Play(128), 0);
  EXPECT_TRUE(item.IsPlaying());
  const std::vector<float> out = Render(300);
  EXPECT_NEAR(MeasureSide(out, 0, 441).rms, 0.354 * 128 / 255, 0.01);
  EXPECT_NEAR(item.GetTime(), 300, 30);
  item.Stop();
  EXPECT_EQ(item.channel, -1);
  EXPECT_FALSE(item.IsPlaying());
  EXPECT_FALSE(item.SetVolume(200));
  EXPECT_EQ(MeasureSide(Render(100), 0, 441).peak, 0.0);  // silent after the stop's ramp
}

TEST_F(SoundSource, PlayOnAPlayingStreamTakesANewChannel) {
  MySoundSource item(Tone("b.wav"), 0, false);
  ASSERT_EQ(item.Play(255), 0);
  const int first = item.channel;
  Render(100);
  ASSERT_EQ(item.Play(255), 0);
  EXPECT_NE(item.channel, first);
  EXPECT_TRUE(item.IsPlaying());
  EXPECT_FALSE(FSOUND_IsPlaying(first));
}

TEST_F(SoundSource, StreamThatEndsKeepsItsChannelValueAndStopsPlaying) {
  ToneSpec spec;
  spec.seconds = 0.3;
  MySoundSource item(Tone("short.flac", spec), 0, false);
  ASSERT_EQ(item.Play(255), 0);
  const int channel = item.channel;
  Render(500);
  EXPECT_FALSE(item.IsPlaying());
  EXPECT_EQ(item.channel, channel);
  EXPECT_NEAR(item.GetTime(), 300, 30);
}

TEST_F(SoundSource, TagTextIsArtistThenTitleInEveryFormat) {
  struct Case {
    const char* extension;
    const char* metadata;
    const char* text;
  };
  const Case cases[] = {
      // Vorbis comments keep the order they were written in; M4A keeps the title first.
      {".ogg", "-metadata artist=Abba -metadata title=Waterloo", "Abba - Waterloo"},
      {".ogg", "-metadata title=Waterloo -metadata artist=Abba", "Abba - Waterloo"},
      {".m4a", "-metadata artist=Abba -metadata title=Waterloo", "Abba - Waterloo"},
      {".flac", "-metadata title=Waterloo -metadata artist=Abba", "Abba - Waterloo"},
      {".mp3", "-metadata title=Waterloo -metadata artist=Abba", "Abba - Waterloo"},
      {".ogg", "-metadata title=Waterloo", "Waterloo"},
      {".m4a", "-metadata artist=Abba", "Abba"},
      {".ogg", "-metadata album=Arrival -metadata genre=Pop", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + c.metadata);
    const std::string path = dir_.File("t" + std::to_string(n++) + c.extension);
    ASSERT_TRUE(RunQuiet("ffmpeg -nostdin -y -loglevel error -f lavfi -i sine=d=0.3 " +
                         std::string(c.metadata) + " " + ShellQuote(path)));
    MySoundSource item(path, 0, false);
    EXPECT_EQ(item.GetTagText(), c.text);
  }
}

TEST_F(SoundSource, CdTrackPathsUseTheDriveLetterAndTrackNumber) {
  // Drive E stands for a file here; no disc can be read from it, so the track
  // starts and ends at once, but the path rules apply.
  const std::string image = dir_.File("disc.cue");
  std::ofstream(image) << "not a disc\n";
  zarbel::audio::MapCdDrive('e', image);
  MySoundSource track("E:\\Track03.Cda", 0, false);
  ASSERT_NE(track.stream, nullptr);
  EXPECT_TRUE(track.IsCdTrack());
  EXPECT_EQ(track.GetCdTrack(), 3);
  EXPECT_EQ(track.GetTagText(), "");
  MySoundSource noNumber("E:\\Track3.cda", 1, false);
  ASSERT_NE(noNumber.stream, nullptr);
  EXPECT_EQ(noNumber.GetCdTrack(), 0);
  EXPECT_EQ(noNumber.Play(255), 1);  // track 0 does not exist
  MySoundSource unmapped("Q:\\Track01.cda", 2, false);
  EXPECT_EQ(unmapped.stream, nullptr);
  EXPECT_EQ(unmapped.GetCdTrack(), 0);
}

TEST_F(SoundSource, MidiNamedFileFollowsTheMidiFlag) {
  // A file named .mid that holds no MIDI: with the flag set it is opened as a
  // stream (here an MP3 in disguise plays); without the flag it is tried as a
  // song first, refused, and then streamed as well.
  const std::string path = dir_.File("disguised.mid");
  ASSERT_EQ(std::rename(Tone("disguised.mp3").c_str(), path.c_str()), 0);
  MySoundSource asStream(path, 0, true);
  EXPECT_NE(asStream.stream, nullptr);
  EXPECT_EQ(asStream.song, nullptr);
  MySoundSource asSong(path, 1, false);
  EXPECT_EQ(asSong.song, nullptr);
  EXPECT_NE(asSong.stream, nullptr);
}

}  // namespace
}  // namespace audiotest
