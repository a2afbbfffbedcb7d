// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/mp3_frames.h"

#include <algorithm>
#include <cstring>

namespace zarbel::audio::mp3 {

namespace {

// Kilobits per second by bit-rate index (1..14); index 0 (free format) and 15 are refused.
constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},  // MPEG-2/2.5 layers II, III
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Audio data can look like a header by chance, so a second matching header is asked for where the
// first says its frame ends. The caller must make sure that four bytes can be read at `next`.
bool Confirmed(const FrameHeader& header, const unsigned char* next) {
  const std::optional<FrameHeader> after = ParseHeader(next);
  return after && SameStream(header, *after);
}

}  // namespace

std::optional<FrameHeader> ParseHeader(const unsigned char* p) {
  const std::uint32_t h = BigEndian32(p);
  // The top eleven bits, all set, are the sync pattern.
  if ((h >> 21) != 0x7FF) return std::nullopt;
  const unsigned versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
  const unsigned bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3) {
    return std::nullopt;
  }
  FrameHeader header;
  header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  header.layer = 4 - static_cast<int>(layerBits);
  const int table = header.version == 1 ? header.layer - 1 : header.layer == 1 ? 3 : 4;
  header.bitrate = kBitrates[table][bitrateIndex] * 1000;
  header.sampleRate = kSampleRates[rateIndex] / (header.version == 1   ? 1
                                                 : header.version == 2 ? 2
                                                                       : 4);
  header.mono = ((h >> 6) & 3) == 3;
  const int padding = (h >> 9) & 1;
  if (header.layer == 1) {
    header.samples = 384;
    header.bytes = (12 * header.bitrate / header.sampleRate + padding) * 4;
  } else {
    header.samples = header.layer == 3 && header.version != 1 ? 576 : 1152;
    // For MPEG-1 layer III at 128 kbit/s and 44.1 kHz this is 144 * 128000 / 44100 = 417 bytes, or
    // 418 with padding.
    header.bytes = header.samples / 8 * header.bitrate / header.sampleRate + padding;
  }
  return header;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate &&
         a.mono == b.mono;
}

std::size_t Id3v2Size(const unsigned char* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0 || data[3] == 0xFF || data[4] == 0xFF) return 0;
  std::size_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (data[i] & 0x80) return 0;  // sizes are stored 7 bits to a byte
    // The bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, to which the ten-byte header is added below.
    body = body << 7 | data[i];
  }
  const bool footer = data[5] & 0x10;
  return 10 + body + (footer ? 10 : 0);
}

std::uint64_t TrailingTagSize(const unsigned char* tail, std::size_t size, std::uint64_t fileSize) {
  if (size > fileSize) return 0;
  std::uint64_t tags = 0;
  if (size >= 128 && std::memcmp(tail + size - 128, "TAG", 3) == 0) tags = 128;
  if (size >= tags + 32) {
    // An APE footer is 32 bytes long and stands in front of the ID3v1 tag when there is one, hence
    // the shift by `tags`.
    const unsigned char* footer = tail + size - tags - 32;
    if (std::memcmp(footer, "APETAGEX", 8) == 0) {
      // The size counts the items and this footer; a header, when present, comes on top.
      const std::uint64_t ape = LittleEndian32(footer + 12) + ((footer[23] & 0x80) ? 32 : 0);
      // A size below the footer's own, or beyond the bytes left in the file, is not believed, so
      // the result never exceeds fileSize.
      if (ape >= 32 && ape <= fileSize - tags) tags += ape;
    }
  }
  return tags;
}

std::optional<std::size_t> FindFrame(const unsigned char* data, std::size_t size,
                                     const FrameHeader* like) {
  for (std::size_t at = 0; at + 4 <= size; ++at) {
    const std::optional<FrameHeader> header = ParseHeader(data + at);
    if (!header || (like && !SameStream(*header, *like))) continue;
    const std::size_t next = at + static_cast<std::size_t>(header->bytes);
    // A frame whose successor's header lies outside the buffer is passed over, even if it is
    // sound.
    if (next + 4 <= size && Confirmed(*header, data + next)) return at;
  }
  return std::nullopt;
}

bool SteadyRun(const unsigned char* data, std::size_t size, std::size_t at, const FrameHeader& like,
               int count) {
  for (int i = 0; i < count; ++i) {
    if (at + 4 > size) return false;
    const std::optional<FrameHeader> header = ParseHeader(data + at);
    if (!header || !SameStream(*header, like) || header->bitrate != like.bitrate) return false;
    at += static_cast<std::size_t>(header->bytes);
  }
  // The loop checks only that the headers fit; this makes sure the last frame's body does too.
  return at <= size;
}

double MeanFrameBytes(const FrameHeader& header) {
  // Dividing by 8.0 keeps the fraction that `bytes` drops: about 417.96 instead of 417 at 128
  // kbit/s and 44.1 kHz.
  return header.samples / 8.0 * header.bitrate / header.sampleRate;
}

std::uint64_t FrameWalk::Feed(const unsigned char* data, std::size_t size,
                              std::uint64_t audioLeft) {
  std::uint64_t at = 0;
  while (at + 4 <= size) {
    std::optional<FrameHeader> header = ParseHeader(data + at);
    // A header of another stream is treated like damage.
    if (header && first_ && !SameStream(*header, *first_)) header.reset();
    const std::uint64_t end = header ? at + static_cast<std::uint64_t>(header->bytes) : 0;
    if (header && lost_) {
      if (end + 4 <= size) {
        if (!Confirmed(*header, data + end)) header.reset();
      } else if (end + 4 <= audioLeft && at > 0) {
        // Done only when `at` is above 0, since returning 0 would leave the caller in place. A
        // candidate at the very start of a piece whose successor lies beyond it is therefore
        // accepted unconfirmed.
        return at;  // confirm it from the next piece, which starts here
      }
    }
    if (!header) {
      // From here on a header must be confirmed again before it counts; while frames follow one
      // another, each is taken on its own header.
      lost_ = true;
      ++at;
      continue;
    }
    if (end > audioLeft) return audioLeft;  // cut short: the audio ends inside it
    if (!first_) first_ = header;
    lost_ = false;
    ++frames_;
    samples_ += static_cast<std::uint64_t>(header->samples);
    // May land beyond `size`, which ends the loop; the caller then skips the rest of the body
    // unread.
    at = end;
  }
  if (audioLeft <= size) return std::max<std::uint64_t>(audioLeft, 1);  // the audio ends here
  // Past this piece (a frame's body), or a header that begins in its last bytes and is
  // read again from the next piece.
  return std::max<std::uint64_t>(at, 1);
}

}  // namespace zarbel::audio::mp3
