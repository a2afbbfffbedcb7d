// SPDX-License-Identifier: GPL-3.0-or-later
// Streams through the whole engine, rendered offline: length, position, seeking,
// level and pitch per format, and tags per container.
#include <string>
#include <vector>

#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;

// Renders streams offline through the FSOUND calls and judges them by the samples that come out. A
// test writes its media file into a temporary directory, opens it, plays it on a free channel and
// then calls Render, which is what moves the stream's position on. The format table drives the
// playback and the seek test, so one row adds a format to both. Small helpers turn rendered
// samples into the moment a tone ends, and tag fields into pairs that can be looked up by name.
struct Format {
  const char* name;
  const char* extension;
  const char* ffmpegArgs;
};

// Every kind the player is asked to stream, VBR MP3 with and without its header.
const Format kFormats[] = {
    {"wav", ".wav", ""},
    {"mp3 cbr", ".mp3", "-b:a 320k"},
    {"mp3 vbr", ".mp3", "-q:a 2"},
    {"mp3 vbr no header", ".mp3", "-q:a 2 -write_xing 0"},
    {"flac", ".flac", ""},
    {"ogg vorbis", ".ogg", ""},
    {"opus", ".opus", "-b:a 128k"},
    {"m4a aac", ".m4a", "-b:a 192k"},
    {"wma", ".wma", "-b:a 128k"},
};

class Streams : public OfflineEngine {
 protected:
  TempDir dir_;
  // Renders until the stream has stopped (at most `limitMs`); returns everything.
  static std::vector<float> RenderToEnd(int channel, int limitMs) {
    std::vector<float> all;
    // The channel is checked before each 100 ms block, so a stopped channel gives an empty result,
    // and the last block may carry silence after the end.
    for (int ms = 0; ms < limitMs && FSOUND_IsPlaying(channel); ms += 100) {
      const std::vector<float> part = Render(100);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
};

TEST_F(Streams, LengthPositionLevelAndPitchPerFormat) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    // Four of the formats share the .mp3 extension or differ only in arguments, so the name goes
    // into the path to keep their files apart.
    const std::string path = dir_.File(std::string("tone-") + f.name + f.extension);
    ToneSpec spec;
    spec.seconds = 4;
    spec.frequency = 440;
    spec.amplitude = 0.5;
    spec.extraArgs = f.ffmpegArgs;
    ASSERT_TRUE(MakeTone(path, spec));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    ASSERT_NE(stream, nullptr);
    // Taken before anything is rendered, to be compared below with the position reached at the
    // real end.
    const int length = FSOUND_Stream_GetLengthMs(stream);
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);

    // The position follows what is mixed, rising steadily.
    int last = FSOUND_Stream_GetTime(stream);
    EXPECT_EQ(last, 0);
    std::vector<float> first;
    for (int step = 1; step <= 10; ++step) {
      const std::vector<float> part = Render(100);
      first.insert(first.end(), part.begin(), part.end());
      const int now = FSOUND_Stream_GetTime(stream);
      // Measured against the total rendered so far, not the previous step, so small errors cannot
      // add up: after step 10 the position must lie within 970 to 1030 ms.
      EXPECT_NEAR(now, step * 100, 30);
      EXPECT_GT(now, last);
      last = now;
    }
    // A full-level tone: 0.5 peak, rms 0.354, 440 Hz on both sides.
    for (int side = 0; side < 2; ++side) {
      // Frames 4410 to 44100 are measured: the first 100 ms stay out, so a codec's quiet start
      // does not lower the level.
      const Measure m = MeasureSide(first, side, 4410, 44100);
      EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0), 0.02) << "side " << side;
      EXPECT_NEAR(m.hz, 440, 2) << "side " << side;
      EXPECT_LT(m.maxStep, 0.1) << "side " << side;  // 440 Hz at 0.5 moves < 0.032
    }
    // About 3 s are left by now. The limit of 6 s turns a stream that never ends into a failed
    // check instead of an endless loop.
    RenderToEnd(channel, 6000);
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    const int decoded = FSOUND_Stream_GetTime(stream);
    EXPECT_NEAR(length, decoded, 50) << "header length against decoded length";
    EXPECT_NEAR(decoded, 4000, 100);
    FSOUND_Stream_Close(stream);
  }
}

// Where the tone of `samples` falls silent after it has sounded, in ms (5 ms windows).
double ToneEndMs(const std::vector<float>& samples) {
  bool sounded = false;
  // The samples are interleaved, so half their number is the frame count. A window of 220 frames
  // holds about 2.2 periods of 440 Hz, enough that a zero crossing in a sounding tone is not taken
  // for silence.
  for (std::size_t at = 0; at + 220 < samples.size() / 2; at += 220) {
    const bool silent = MeasureSide(samples, 0, at, at + 220).rms < 0.05;
    // Silence counts only after sound, which skips a codec's lead-in. A first silent window at
    // frame 110220 gives 2499.3 ms.
    if (sounded && silent) return static_cast<double>(at) * 1000 / 44100;
    sounded |= !silent;
  }
  // Either nothing sounded or the tone never stopped; -1 lies outside the tolerance of both
  // callers' checks.
  return -1;
}

TEST_F(Streams, SeekLandsWhereTheFileHasThatSound) {
  // The tone stops 2.5 s into each file (later by the codec's own delay, which a
  // play from the start measures): after a seek to 2 s the rest of the tone
  // follows, starting at once (no silence from a cold decoder).
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    const std::string path = dir_.File(std::string("gap-") + f.name + f.extension);
    // The two expressions parted by the bar are the left and right channel. The single quotes keep
    // the shell away from the bar and the brackets, and the escaped comma stays inside lt()
    // instead of ending the filter.
    ASSERT_TRUE(
        RunQuiet("ffmpeg -nostdin -y -loglevel error -f lavfi -i "
                 "'aevalsrc=0.5*sin(2*PI*440*t)*lt(t\\,2.5)|0.5*sin(2*PI*440*t)*lt(t\\,2.5)"
                 ":s=44100:d=4' -ac 2 " +
                 std::string(f.ffmpegArgs) + " " + ShellQuote(path)));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    ASSERT_NE(stream, nullptr);
    int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    const double toneEnd = ToneEndMs(Render(3000));
    ASSERT_NEAR(toneEnd, 2500, 60);

    // Playing again starts from the beginning on a new channel, so the channel number has to be
    // taken anew for the check at the end.
    channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    Render(300);
    ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 2000));
    // The new position must show at once, before any block is rendered.
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 2000);
    const std::vector<float> after = Render(800);
    // Only the first 20 ms (882 frames) are measured. If half of them were silent, the rms would
    // drop to about 0.25 and fail.
    EXPECT_NEAR(MeasureSide(after, 0, 0, 882).rms, 0.354, 0.05);
    EXPECT_NEAR(ToneEndMs(after), toneEnd - 2000, 30);
    EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 2800, 30);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    FSOUND_Stream_Close(stream);
  }
}

// Name → value of every tag field, in the order the layer gives them.
std::vector<std::pair<std::string, std::string>> TagsOf(FSOUND_STREAM* stream) {
  std::vector<std::pair<std::string, std::string>> tags;
  int count = 0;
  if (!FSOUND_Stream_GetNumTagFields(stream, &count)) return tags;
  for (int i = 0; i < count; ++i) {
    int type = 0, length = 0;
    char* name = nullptr;
    void* value = nullptr;
    if (FSOUND_Stream_GetTagField(stream, i, &type, &name, &value, &length)) {
      // Both texts are copied into strings here, so the list does not depend on the stream staying
      // open. The value is read up to its terminating zero; the length is not used.
      tags.emplace_back(name, static_cast<const char*>(value));
    }
  }
  return tags;
}

std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& tags,
                    const std::string& name) {
  // The first of several fields with the same name wins, and case matters.
  for (const auto& [n, v] : tags) {
    if (n == name) return v;
  }
  return "<none>";
}

TEST_F(Streams, TagsPerContainerComeInUpperCase) {
  struct Case {
    const char* extension;
    const char* args;
  };
  // MP3 appears twice because ID3v2.3 has no UTF-8 text encoding while ID3v2.4 does; both must
  // give the same result.
  const Case cases[] = {{".mp3", "-id3v2_version 3"},
                        {".mp3", "-id3v2_version 4"},
                        {".wma", ""},
                        {".ogg", ""},
                        {".opus", ""},
                        {".flac", ""},
                        {".m4a", ""},
                        {".wav", ""}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + c.args);
    const std::string path = dir_.File("tagged" + std::to_string(n++) + c.extension);
    ToneSpec spec;
    spec.seconds = 0.5;
    spec.artist = "Söme Artist";
    spec.title = "Tïtle Two";
    spec.extraArgs = c.args;
    ASSERT_TRUE(MakeTone(path, spec));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    ASSERT_NE(stream, nullptr);
    const auto tags = TagsOf(stream);
    EXPECT_EQ(ValueOf(tags, "ARTIST"), "Söme Artist");
    EXPECT_EQ(ValueOf(tags, "TITLE"), "Tïtle Two");
    FSOUND_Stream_Close(stream);
  }
}

TEST_F(Streams, Id3v1TextIsLatin1AndComesOutAsUtf8) {
  // An MP3 with only an ID3v1 tag, written byte by byte.
  const std::string path = dir_.File("v1.mp3");
  // ID3v2 is switched off so that the tag appended below is the only source of the texts.
  ASSERT_TRUE(
      RunQuiet("ffmpeg -nostdin -y -loglevel error -f lavfi -i sine=d=0.5 "
               "-id3v2_version 0 -write_xing 0 " +
               ShellQuote(path)));
  // An ID3v1 tag is exactly 128 bytes at the very end of the file. Each replacement is as long as
  // the bytes it covers, so the size and the field offsets stay right, and the zeros end each
  // text.
  std::string tag(128, '\0');
  tag.replace(0, 3, "TAG");
  tag.replace(3, 4, "Caf\xe9");      // title
  tag.replace(33, 7, "Beyonc\xe9");  // artist
  FILE* file = std::fopen(path.c_str(), "ab");
  ASSERT_NE(file, nullptr);
  std::fwrite(tag.data(), 1, tag.size(), file);
  std::fclose(file);
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const auto tags = TagsOf(stream);
  // The Latin-1 byte E9 becomes the two UTF-8 bytes C3 A9.
  EXPECT_EQ(ValueOf(tags, "TITLE"), "Caf\xc3\xa9");
  EXPECT_EQ(ValueOf(tags, "ARTIST"), "Beyonc\xc3\xa9");
}

TEST_F(Streams, MonoPlaysAtFullLevelOnBothSides) {
  const std::string path = dir_.File("mono.wav");
  ToneSpec spec;
  spec.channels = 1;
  spec.sampleRate = 22050;  // resampled to the mixer's rate on the way
  ASSERT_TRUE(MakeTone(path, spec));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  FSOUND_Stream_Play(FSOUND_FREE, stream);
  const std::vector<float> out = Render(500);
  for (int side = 0; side < 2; ++side) {
    const Measure m = MeasureSide(out, side, 2205);
    // Sharing the mono signal between the sides at equal power would give about 0.25 here, and
    // playing it without resampling would give 880 Hz below.
    EXPECT_NEAR(m.rms, 0.354, 0.01);
    EXPECT_NEAR(m.hz, 440, 3);
  }
}

TEST_F(Streams, ChannelVolumeAndMasterVolumeScaleWhatIsHeard) {
  const std::string path = dir_.File("level.wav");
  ToneSpec spec;
  spec.seconds = 3;
  ASSERT_TRUE(MakeTone(path, spec));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  const double full = 0.5 / std::sqrt(2.0);
  EXPECT_NEAR(MeasureSide(Render(200), 0, 441).rms, full, 0.005);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 128));
  EXPECT_NEAR(MeasureSide(Render(200), 0, 441).rms, full * 128 / 255, 0.005);
  FSOUND_SetSFXMasterVolume(64);
  // The two volumes multiply: 0.354 * 128/255 is about 0.177, and * 64/255 leaves about 0.044.
  EXPECT_NEAR(MeasureSide(Render(200), 0, 441).rms, full * 128 / 255 * 64 / 255, 0.005);
}

TEST_F(Streams, PlayingAgainMovesTheStreamToANewChannel) {
  const std::string path = dir_.File("again.wav");
  ASSERT_TRUE(MakeTone(path, ToneSpec{}));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int first = FSOUND_Stream_Play(FSOUND_FREE, stream);
  // Some playback first, so that a restart (300 ms at the end) can be told from a continuation
  // (600 ms).
  Render(300);
  const int second = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_GE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_FALSE(FSOUND_IsPlaying(first));
  EXPECT_FALSE(FSOUND_SetVolume(first, 10));
  EXPECT_TRUE(FSOUND_IsPlaying(second));
  // One stream sounds once, from the start again.
  const std::vector<float> out = Render(300);
  // The 300 ms between the two starts are 132 whole periods, so an old copy still playing would
  // add in phase and double the rms to about 0.71.
  EXPECT_NEAR(MeasureSide(out, 0, 441).rms, 0.354, 0.01);
  EXPECT_NEAR(FSOUND_Stream_GetTime(stream), 300, 30);
}

TEST_F(Streams, EveryChannelTakenRefusesTheNextPlay) {
  const std::string path = dir_.File("many.wav");
  ASSERT_TRUE(MakeTone(path, ToneSpec{}));
  std::vector<FSOUND_STREAM*> streams;
  // One stream more than there are channels: opening takes no channel, so all 129 must open and
  // only the last play is refused.
  for (int i = 0; i < 129; ++i) {
    streams.push_back(FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0));
    ASSERT_NE(streams.back(), nullptr);
  }
  for (int i = 0; i < 128; ++i) ASSERT_GE(FSOUND_Stream_Play(FSOUND_FREE, streams[i]), 0);
  EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, streams[128]), -1);
  // 128 full-level tones in phase: the sum is limited, never beyond -1 dBFS.
  const Measure m = MeasureSide(Render(100), 0);
  EXPECT_LE(m.peak, 0.8913 + 1e-4);
  // The unlimited sum would peak near 64. The lower bound checks that the limiter holds it close
  // under the ceiling rather than pushing it far down.
  EXPECT_GE(m.peak, 0.88);
}

}  // namespace
}  // namespace audiotest
