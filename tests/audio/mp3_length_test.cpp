// SPDX-License-Identifier: GPL-3.0-or-later
// MP3 lengths from the probe against the length the decoder delivers, for files made
// by the encoders people use, with and without a Xing/Info header; and the header-only
// reader on files that are no MP3 at all.
#include "rules/audio/mp3_length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "support/test_media.h"

namespace {

using namespace testsupport;

long DecodedMs(const std::string& path) {
  auto decoder = zarbel::audio::OpenFfmpeg(path);
  if (!decoder) return -1;
  std::vector<float> buffer(2 * 4096);
  long frames = 0;
  for (long n; (n = decoder->Read(buffer.data(), 4096)) > 0;) frames += n;
  return frames * 1000 / zarbel::audio::kMixRate;
}

void Truncate(const std::string& from, const std::string& to, std::streamoff cut) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(to, std::ios::binary)
      << bytes.substr(0, bytes.size() - static_cast<std::size_t>(cut));
}

TEST(Mp3Length, ProbedLengthMatchesTheDecodedLength) {
  TempDir dir;
  // 10 s of noise that swells and fades, so that VBR encoders vary the bit rate.
  const std::string source = dir.File("source.wav");
  ASSERT_TRUE(
      RunQuiet("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'anoisesrc=d=10:c=pink:a=0.5' -af "
               "\"volume='0.02+0.98*abs(sin(t*1.3))':eval=frame\" -ac 2 -ar 44100 " +
               source));
  const std::string lame = "lame --quiet ",
                    ffmpeg = "ffmpeg -nostdin -y -loglevel error -i " + source + " ";
  struct Case {
    const char* name;
    std::string command;  // the output file's name follows
    bool headerless;
  };
  const Case cases[] = {
      {"lame CBR", lame + "-t -b 128 " + source, true},
      {"lame CBR, Info header", lame + "-b 320 " + source, false},
      {"lame VBR", lame + "-t -V 2 " + source, true},
      {"lame VBR, Xing header", lame + "-V 4 " + source, false},
      {"lame VBR, MPEG-2 mono", lame + "-t -V 5 -m m --resample 22.05 " + source, true},
      {"lame CBR with ID3v2 and ID3v1 tags",
       lame + "-t -b 160 --add-id3v2 --tt Title --ta Artist " + source, true},
      {"ffmpeg CBR", ffmpeg + "-b:a 192k -write_xing 0", true},
      {"ffmpeg VBR", ffmpeg + "-q:a 2 -write_xing 0 -metadata title=T", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("made.mp3");
    ASSERT_TRUE(RunQuiet(c.command + " " + path));
    std::vector<std::string> files = {path};
    if (c.headerless) {
      files.push_back(dir.File("cut.mp3"));
      Truncate(path, files.back(), 333);  // ends inside a frame
    }
    for (const std::string& file : files) {
      const auto probed = zarbel::audio::ProbeFfmpeg(file);
      ASSERT_TRUE(probed.has_value());
      const long decoded = DecodedMs(file);
      EXPECT_NEAR(probed->lengthMs, decoded, 30) << file;
      if (c.headerless) {
        // Read from the frame headers, not by the slow way round.
        const auto fromFrames = zarbel::audio::Mp3LengthFromFramesMs(file);
        ASSERT_TRUE(fromFrames.has_value());
        EXPECT_EQ(*fromFrames, probed->lengthMs);
      }
    }
  }
}

std::string TagsText(const std::vector<zarbel::audio::TagField>& tags) {
  std::string text;
  for (const auto& tag : tags) text += tag.name + "=" + tag.value + "\n";
  return text;
}

// The quick probe takes an MP3 file's format from its first frames and skips reading
// packets; it must find what the probe that guesses the format and reads the first
// packets finds: the same tags in the same order, the same length.
TEST(Mp3Length, QuickProbeFindsWhatTheFullProbeFinds) {
  TempDir dir;
  const std::string source = dir.File("source.wav");
  ASSERT_TRUE(
      RunQuiet("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'anoisesrc=d=8:c=pink:a=0.5' -af "
               "\"volume='0.02+0.98*abs(sin(t*1.3))':eval=frame\" -ac 2 -ar 44100 " +
               source));
  const std::string lame =
      "lame --quiet --tt 'Tit\xC3\xA9le' --ta Artist --tl Album --ty 1999 --tn 3/9 "
      "--tc Comment --tg Rock ";
  const std::string ffmpeg =
      "ffmpeg -nostdin -y -loglevel error -i " + source +
      " -metadata title=T -metadata artist=A -metadata album_artist=AA -metadata date=2001 ";
  const struct {
    const char* name;
    std::string command;  // the output file's name follows
    bool tagged = true;
  } cases[] = {
      {"CBR, Info header, ID3v2 and ID3v1", lame + "--add-id3v2 -b 192 " + source},
      {"CBR, no header", lame + "-t -b 128 " + source},
      {"VBR, Xing header", lame + "-V 2 " + source},
      {"VBR, no header", lame + "-t -V 4 " + source},
      {"ID3v1 only", lame + "--id3v1-only -t -V 2 " + source},
      {"no tags, MPEG-2 mono", "lame --quiet -t -V 5 -m m --resample 22.05 " + source, false},
      {"ID3v2.4 and a Xing header", ffmpeg + "-q:a 2"},
      {"ID3v2.3, no header", ffmpeg + "-b:a 160k -id3v2_version 3 -write_xing 0"},
      {"AAC in a file named .mp3", ffmpeg + "-c:a aac -f mp4"},
      {"Ogg in a file named .mp3", ffmpeg + "-c:a libvorbis -f ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("made.mp3");
    ASSERT_TRUE(RunQuiet(c.command + " " + path));
    const auto quick = zarbel::audio::ProbeFfmpeg(path);
    const auto full = zarbel::audio::ProbeFfmpegFully(path);
    ASSERT_TRUE(quick.has_value());
    ASSERT_TRUE(full.has_value());
    EXPECT_GT(quick->lengthMs, 7900);
    EXPECT_NEAR(quick->lengthMs, full->lengthMs, 1);
    EXPECT_EQ(TagsText(quick->tags), TagsText(full->tags));
    EXPECT_EQ(TagsText(quick->tags).find("TITLE=T") != std::string::npos, c.tagged);
  }
}

TEST(Mp3Length, NoLengthFromWhatHoldsNoFrames) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"zeros", std::string(100000, '\0')},
      {"sync bytes only", std::string(100000, '\xFF')},
      {"an ID3v2 tag claiming more than the file",
       std::string("ID3\x04\x00\x00\x7F\x7F\x7F\x7F", 10) + "abc"},
      {"text", std::string(5000, 'a')},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("bad.mp3");
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_FALSE(zarbel::audio::Mp3LengthFromFramesMs(path).has_value()) << c.name;
  }
  EXPECT_FALSE(zarbel::audio::Mp3LengthFromFramesMs(dir.path()).has_value());
  EXPECT_FALSE(zarbel::audio::Mp3LengthFromFramesMs(dir.File("missing.mp3")).has_value());
}

}  // namespace
