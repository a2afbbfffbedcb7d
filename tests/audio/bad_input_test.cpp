// SPDX-License-Identifier: GPL-3.0-or-later
// Files that are not what they claim, or change while they play: each gives an
// unopened item or a stream that ends, at once, without a burst of noise.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// An ID3v2.3 tag of about `size` bytes (one private frame) in front of `audio`.
std::string WithHugeId3Tag(const std::string& audio, std::size_t size) {
  std::string frame = "PRIV";
  const std::size_t body = size;
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((body >> shift) & 0xFF);
  frame += std::string(2, '\0');
  frame += "owner";
  frame += '\0';
  frame += RandomBytes(body - 6, 7);
  std::string tag = "ID3";
  tag += '\x03';
  tag += '\0';
  tag += '\0';
  const std::size_t tagSize = frame.size();
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((tagSize >> shift) & 0x7F);
  return tag + frame + audio;
}

class BadInput : public OfflineEngine {
 protected:
  TempDir dir_;

  std::string ToneMp3(const std::string& name, double seconds, const std::string& args = "") {
    ToneSpec spec;
    spec.seconds = seconds;
    spec.extraArgs = args;
    const std::string path = dir_.File(name);
    EXPECT_TRUE(MakeTone(path, spec));
    return path;
  }

  // Opens `path` (within `openLimit`; refusals of non-files come at once); when it opens, plays it
  // to its end, which must come within `limitMs`, and checks every sample is a number within the
  // tone's level. Returns whether it opened.
  static bool OpenAndPlayOut(const std::string& path, int limitMs,
                             const std::function<void()>& whilePlaying = nullptr,
                             std::chrono::milliseconds openLimit = std::chrono::seconds(5)) {
    const auto start = std::chrono::steady_clock::now();
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, openLimit);
    if (!stream) return false;
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    EXPECT_GE(channel, 0);
    int ms = 0;
    for (; ms < limitMs && FSOUND_IsPlaying(channel); ms += 100) {
      if (ms == 300 && whilePlaying) whilePlaying();
      for (float s : Render(100)) {
        EXPECT_TRUE(std::isfinite(s));
        if (std::fabs(s) > 0.6f) {
          ADD_FAILURE() << "a sample beyond the tone's level: " << s << " at " << ms << " ms";
          return true;
        }
      }
    }
    EXPECT_FALSE(FSOUND_IsPlaying(channel)) << "still playing after " << limitMs << " ms";
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
    return true;
  }
};

TEST_F(BadInput, BrokenFilesGiveNoStreamOrOneThatEnds) {
  const std::string tone = ReadBytes(ToneMp3("tone.mp3", 2));
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  };
  const Case cases[] = {
      {"empty.mp3", "", false},
      {"random.mp3", RandomBytes(100000, 1), false},
      {"random.wav", "RIFF" + RandomBytes(50000, 2), false},
      {"header-only.mp3", tone.substr(0, 400), false},
      {"half.mp3", tone.substr(0, tone.size() / 2), true},
      {"corrupt-middle.mp3",
       tone.substr(0, tone.size() / 3) + RandomBytes(tone.size() / 3, 3) +
           tone.substr(2 * tone.size() / 3),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(c.name);
    WriteBytes(path, c.bytes);
    EXPECT_EQ(OpenAndPlayOut(path, 4000), c.opens);
  }
}

TEST_F(BadInput, HugeId3TagStillPlaysWithItsTags) {
  const std::string audio = ReadBytes(ToneMp3("plain.mp3", 1, "-id3v2_version 0"));
  const std::string path = dir_.File("huge-tag.mp3");
  WriteBytes(path, WithHugeId3Tag(audio, 5 * 1024 * 1024));
  ASSERT_GT(std::filesystem::file_size(path), 5u * 1024 * 1024);
  EXPECT_TRUE(OpenAndPlayOut(path, 3000));
  // The private frame is no text and is not kept with the item.
  FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  int count = -1;
  ASSERT_TRUE(FSOUND_Stream_GetNumTagFields(stream, &count));
  for (int i = 0; i < count; ++i) {
    int type = 0, length = 0;
    char* name = nullptr;
    void* value = nullptr;
    ASSERT_TRUE(FSOUND_Stream_GetTagField(stream, i, &type, &name, &value, &length));
    EXPECT_LT(length, 20000) << name;
  }
}

TEST_F(BadInput, NonFilesAndMissingFilesAreRefusedAtOnce) {
  const std::string folder = dir_.File("folder.mp3");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string fifo = dir_.File("pipe.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
  for (const std::string& path : {folder, fifo, dir_.File("missing.mp3"), std::string("/dev/zero"),
                                  std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(OpenAndPlayOut(path, 100, nullptr, std::chrono::milliseconds(50)));
    EXPECT_EQ(FMUSIC_LoadSong(path.c_str()), nullptr);
  }
}

TEST_F(BadInput, NamesThatAreNotUtf8OpenAsBytes) {
  const std::string path = dir_.File("caf\xe9 \xff.mp3");
  ASSERT_EQ(std::rename(ToneMp3("latin.mp3", 1).c_str(), path.c_str()), 0);
  EXPECT_TRUE(OpenAndPlayOut(path, 3000));
  // A name with a colon is a file name, not a protocol.
  const std::string colon = dir_.File("http:x.mp3");
  ASSERT_EQ(std::rename(ToneMp3("c.mp3", 1).c_str(), colon.c_str()), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  EXPECT_TRUE(OpenAndPlayOut("http:x.mp3", 3000));
  std::filesystem::current_path(before);
}

TEST_F(BadInput, FileDeletedOrTruncatedWhilePlayingEnds) {
  const std::string deleted = ToneMp3("deleted.mp3", 8);
  EXPECT_TRUE(OpenAndPlayOut(deleted, 10000, [&] { std::filesystem::remove(deleted); }));
  const std::string truncated = ToneMp3("truncated.mp3", 8);
  // Ends well before its 8 s: what was not read ahead is gone.
  EXPECT_TRUE(
      OpenAndPlayOut(truncated, 5000, [&] { std::filesystem::resize_file(truncated, 1000); }));
}

}  // namespace
}  // namespace audiotest
