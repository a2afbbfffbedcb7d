// SPDX-License-Identifier: GPL-3.0-or-later
// The MPEG audio frame rules alone: headers, tags around the frames, and the
// header-only frame count fed in pieces of any size.
#include "rules/audio/mp3_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using namespace zarbel::audio::mp3;
using Bytes = std::vector<unsigned char>;

TEST(Mp3Frames, HeadersGiveTheFrameSizeAndSamples) {
  struct Case {
    const char* name;
    unsigned char bytes[4];
    int version, layer, bitrate, rate, samples, size;
    bool mono;
  };
  const Case cases[] = {
      {"MPEG-1 III 128k 44.1k", {0xFF, 0xFB, 0x90, 0x44}, 1, 3, 128000, 44100, 1152, 417, false},
      {"same, padded", {0xFF, 0xFB, 0x92, 0x44}, 1, 3, 128000, 44100, 1152, 418, false},
      {"MPEG-1 III 320k 48k mono", {0xFF, 0xFB, 0xE4, 0xC4}, 1, 3, 320000, 48000, 1152, 960, true},
      {"MPEG-1 III 32k 32k", {0xFF, 0xFA, 0x18, 0x00}, 1, 3, 32000, 32000, 1152, 144, false},
      {"MPEG-2 III 64k 22.05k", {0xFF, 0xF3, 0x80, 0x00}, 2, 3, 64000, 22050, 576, 208, false},
      {"MPEG-2.5 III 8k 8k mono", {0xFF, 0xE3, 0x18, 0xC0}, 25, 3, 8000, 8000, 576, 72, true},
      {"MPEG-1 II 192k 48k", {0xFF, 0xFD, 0xA4, 0x00}, 1, 2, 192000, 48000, 1152, 576, false},
      {"MPEG-1 I 384k 44.1k padded",
       {0xFF, 0xFF, 0xC2, 0x00},
       1,
       1,
       384000,
       44100,
       384,
       420,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto header = ParseHeader(c.bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->version, c.version);
    EXPECT_EQ(header->layer, c.layer);
    EXPECT_EQ(header->bitrate, c.bitrate);
    EXPECT_EQ(header->sampleRate, c.rate);
    EXPECT_EQ(header->samples, c.samples);
    EXPECT_EQ(header->bytes, c.size);
    EXPECT_EQ(header->mono, c.mono);
  }
  // The first six each differ from the valid FF FB 90 44 in one field, so a refusal can be put
  // down to that field.
  const unsigned char refused[][4] = {
      {0xFF, 0xDB, 0x90, 0x44},  // sync word one bit short
      {0xFF, 0xEB, 0x90, 0x44},  // reserved version (01)
      {0xFF, 0xF9, 0x90, 0x44},  // reserved layer (00)
      {0xFF, 0xFB, 0x00, 0x44},  // free-format bit rate
      {0xFF, 0xFB, 0xF0, 0x44},  // bit-rate index 15
      {0xFF, 0xFB, 0x9C, 0x44},  // reserved sample rate
      {'I', 'D', '3', 0x04},
  };
  for (const auto& bytes : refused) EXPECT_FALSE(ParseHeader(bytes).has_value()) << int{bytes[1]};
}

TEST(Mp3Frames, TagsBeforeAndAfterTheAudio) {
  // The size has seven bits to a byte, so 02 01 means 2 * 128 + 1 = 257; the ten header bytes are
  // not part of it.
  const Bytes id3 = {'I', 'D', '3', 4, 0, 0x00, 0, 0, 0x02, 0x01};  // 257-byte body
  EXPECT_EQ(Id3v2Size(id3.data(), id3.size()), 10u + 257);
  Bytes withFooter = id3;
  // This flag announces a footer, ten more bytes that the size field leaves out too.
  withFooter[5] = 0x10;
  EXPECT_EQ(Id3v2Size(withFooter.data(), withFooter.size()), 20u + 257);
  Bytes notSyncSafe = id3;
  notSyncSafe[8] = 0x80;
  EXPECT_EQ(Id3v2Size(notSyncSafe.data(), notSyncSafe.size()), 0u);
  EXPECT_EQ(Id3v2Size(id3.data(), 9), 0u);
  const Bytes frame = {0xFF, 0xFB, 0x90, 0x44};
  EXPECT_EQ(Id3v2Size(frame.data(), frame.size()), 0u);

  // The file ends: audio, then an APE tag (header, 40 bytes of items, footer), then ID3v1.
  auto ApeFooter = [](unsigned size, bool header) {
    Bytes f = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0};
    // Lowest byte first. The size covers the items and this footer but not the header: 40 + 32 =
    // 72. A header, announced by the top flag bit below, adds 32.
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<unsigned char>(size >> (8 * i)));
    f.insert(f.end(), {1, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(header ? 0x80 : 0x00)});
    f.resize(32, 0);
    return f;
  };
  Bytes id3v1 = {'T', 'A', 'G'};
  id3v1.resize(128, ' ');
  struct Case {
    const char* name;
    Bytes tail;
    std::uint64_t fileSize;
    std::uint64_t tags;
  };
  auto Join = [](std::initializer_list<Bytes> parts) {
    Bytes all(200, 0x55);  // audio
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Bytes apeAndV1 = Join({ApeFooter(72, true), id3v1});
  const Case cases[] = {
      {"nothing", Join({}), 200, 0},
      {"ID3v1", Join({id3v1}), 328, 128},
      {"APE with header, then ID3v1", apeAndV1, 10000, 128 + 72 + 32},
      {"APE without header", Join({ApeFooter(72, false)}), 10000, 72},
      {"APE larger than the file", Join({ApeFooter(50000, false)}), 10000, 0},
      {"APE size too small", Join({ApeFooter(8, false)}), 10000, 0},
  };
  for (const Case& c : cases) {
    // 160 bytes just hold an ID3v1 tag (128) and the APE footer before it (32). The rest of the
    // APE tag has to be worked out from the footer's size and the file size passed in: 128 + 72 +
    // 32 = 232.
    const std::size_t n = std::min<std::size_t>(160, c.tail.size());
    EXPECT_EQ(TrailingTagSize(c.tail.data() + c.tail.size() - n, n, c.fileSize), c.tags) << c.name;
  }
}

// A stream of `count` frames whose bit rate cycles through `indexes`; bodies are zero.
Bytes Stream(int count, const std::vector<int>& indexes, std::vector<int>* sizes = nullptr) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    // The bit-rate index fills the upper four bits of the third byte. Frames 0, 3, 6 and so on are
    // padded, so even a single index gives two frame sizes.
    const unsigned char h[4] = {
        0xFF, 0xFB,
        static_cast<unsigned char>(indexes[i % indexes.size()] << 4 | (i % 3 == 0 ? 2 : 0)), 0x44};
    const int size = ParseHeader(h)->bytes;
    if (sizes) sizes->push_back(size);
    out.insert(out.end(), h, h + 4);
    out.resize(out.size() + size - 4, 0);
  }
  return out;
}

struct Walked {
  std::uint64_t frames = 0;
  bool stopsAtTheEnd = true;
};

Walked Walk(const Bytes& data, std::size_t piece, std::uint64_t audioEnd) {
  FrameWalk walk;
  std::uint64_t at = 0;
  int calls = 0;
  // The call limit ends the loop if Feed stops advancing; `at` then falls short of audioEnd and
  // the result says so.
  while (at < audioEnd && ++calls < 1000000) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, audioEnd - at));
    // The return value says how far to move on, so bytes that Feed did not use are offered again
    // in the next piece.
    at += walk.Feed(data.data() + at, n, audioEnd - at);
  }
  return {walk.Frames(), at == audioEnd};
}

TEST(Mp3Frames, WalkCountsEveryFrameInPiecesOfAnySize) {
  const std::vector<int> vbr = {9, 5, 14, 1, 11};
  std::vector<int> sizes;
  const Bytes clean = Stream(300, vbr, &sizes);
  Bytes damaged = clean;  // 2 frames' headers overwritten: both frames are lost
  // The first frames take 418, 208, 1044 and 105 bytes, so this clears the second sync byte of the
  // third frame, at 626 + 1, and the next line that of the fourth, at 1670 + 1. Counting has to
  // resume at 1775.
  damaged[sizes[0] + sizes[1] + 1] = 0x00;
  damaged[sizes[0] + sizes[1] + sizes[2] + 1] = 0x00;
  Bytes junkInside = Stream(100, vbr);  // a tag between two runs of frames
  // FF FF passes for a sync word at each position, but the bit-rate index of 15 after it makes the
  // header invalid.
  const Bytes tag(5000, 0xFF);
  const Bytes rest = Stream(200, vbr);
  junkInside.insert(junkInside.end(), tag.begin(), tag.end());
  junkInside.insert(junkInside.end(), rest.begin(), rest.end());
  Bytes junkFirst(777, 0xFF);
  junkFirst.insert(junkFirst.end(), clean.begin(), clean.end());
  Bytes cut = clean;
  // The last frame keeps 621 of its 626 bytes and must not count, yet the walk still has to stop
  // exactly at the end.
  cut.resize(cut.size() - 5);  // the last frame loses its end
  Bytes otherStream = clean;   // a 48 kHz frame among 44.1 kHz ones does not count
  const std::size_t fifth =
      static_cast<std::size_t>(sizes[0] + sizes[1] + sizes[2] + sizes[3] + sizes[4]);
  // The rate bits go from 00 to 01, which shrinks the computed size from 417 to 384 bytes;
  // following it would land inside the frame's body.
  otherStream[fifth + 2] = static_cast<unsigned char>(otherStream[fifth + 2] | 0x04);

  struct Case {
    const char* name;
    const Bytes* data;
    std::uint64_t frames;
  };
  const Case cases[] = {
      {"clean", &clean, 300},
      {"two damaged headers", &damaged, 298},
      {"tag in the middle", &junkInside, 300},
      {"junk before", &junkFirst, 300},
      {"cut short", &cut, 299},
      {"another stream's frame", &otherStream, 299},
  };
  for (const Case& c : cases) {
    for (std::size_t piece :
         {std::size_t{5}, std::size_t{1000}, std::size_t{4096}, c.data->size()}) {
      const Walked walked = Walk(*c.data, piece, c.data->size());
      EXPECT_EQ(walked.frames, c.frames) << c.name << ", pieces of " << piece;
      EXPECT_TRUE(walked.stopsAtTheEnd) << c.name << ", pieces of " << piece;
    }
  }
  const Bytes garbage(10000, 0xFF);
  EXPECT_EQ(Walk(garbage, 4096, garbage.size()).frames, 0u);
}

TEST(Mp3Frames, SteadyRunsAndConfirmedFrames) {
  const Bytes cbr = Stream(10, {9});
  const Bytes vbr = Stream(10, {9, 10});
  const FrameHeader first = *ParseHeader(cbr.data());
  // Padding does not break a steady run: these frames are 418 or 417 bytes long at one bit rate.
  EXPECT_TRUE(SteadyRun(cbr.data(), cbr.size(), 0, first, 10));
  EXPECT_FALSE(SteadyRun(cbr.data(), cbr.size(), 0, first, 11));  // runs past the end
  EXPECT_FALSE(SteadyRun(vbr.data(), vbr.size(), 0, first, 2));
  EXPECT_NEAR(MeanFrameBytes(first), 1152 / 8.0 * 128000 / 44100, 1e-9);

  Bytes shifted(300, 0);
  shifted[10] = 0xFF;  // a lone sync word with no frame after it
  shifted[11] = 0xFB;
  shifted[12] = 0x90;
  shifted.insert(shifted.end(), cbr.begin(), cbr.end());
  // The lone header at 10 is valid and gives 417 bytes, but 427 lies among the zeros of the first
  // real frame, so no second header confirms it.
  EXPECT_EQ(FindFrame(shifted.data(), shifted.size()), std::optional<std::size_t>(300));
  const FrameHeader mono = *ParseHeader(Bytes{0xFF, 0xFB, 0x90, 0xC4}.data());
  EXPECT_FALSE(FindFrame(shifted.data(), shifted.size(), &mono).has_value());
  // The first frame takes 418 bytes, which leaves two of the next header's four.
  EXPECT_FALSE(FindFrame(cbr.data(), 420).has_value());  // the second header lies outside
}

}  // namespace
