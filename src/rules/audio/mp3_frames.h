// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of an MPEG audio stream (layers I-III, as in .mp3 files): frame
// headers, the tags around the frames, and a frame count that reads only the
// headers. Pure rules on bytes; the caller reads the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zarbel::audio::mp3 {

struct FrameHeader {
  int version = 1;     // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
  int layer = 3;       // 1, 2 or 3
  int bitrate = 0;     // bits per second
  int sampleRate = 0;  // Hz
  int samples = 0;     // per channel in this frame
  int bytes = 0;       // the whole frame, header included
  bool mono = false;
};

// The header whose four bytes start at `p`; nullopt for anything that is not a
// header this program can count on (reserved fields, free-format bit rate).
std::optional<FrameHeader> ParseHeader(const unsigned char* p);

// Frames of one stream agree on version, layer, sample rate and channel count;
// only the bit rate may change from frame to frame.
bool SameStream(const FrameHeader& a, const FrameHeader& b);

// Bytes of the ID3v2 tag at the start of `data` (footer included); 0 when there
// is none or `size` is too short to hold its header.
std::size_t Id3v2Size(const unsigned char* data, std::size_t size);

// Bytes of the tags at the end of a file of `fileSize` bytes (ID3v1, APEv2), given
// its last `size` bytes (160 are enough); 0 when there are none.
std::uint64_t TrailingTagSize(const unsigned char* tail, std::size_t size, std::uint64_t fileSize);

// The first frame in data[0, size) confirmed by the header of the frame after it
// (of the same stream, and of `like`'s stream when given). Returns its offset, or
// nullopt when no frame is confirmed inside the buffer.
std::optional<std::size_t> FindFrame(const unsigned char* data, std::size_t size,
                                     const FrameHeader* like = nullptr);

// True when `count` frames in a row from data[at] all lie in the buffer and share
// `like`'s stream and bit rate.
bool SteadyRun(const unsigned char* data, std::size_t size, std::size_t at, const FrameHeader& like,
               int count);

// Average bytes per frame at a constant bit rate (frames differ by the padding byte).
double MeanFrameBytes(const FrameHeader& header);

// Counts the frames of a stream by their headers alone, fed the file piece by piece.
// Bytes that are no frame of the stream (damage, a tag in the middle) are skipped up
// to the next header confirmed by the one after it; a frame cut short by the end of
// the audio is not counted.
class FrameWalk {
 public:
  // `data` holds the next `size` bytes of the file, and `audioLeft` (>= size) bytes
  // of audio remain from data[0] on. Returns how far to move on before the next call:
  // at least 1, possibly past the buffer (a frame's body is skipped, not read).
  std::uint64_t Feed(const unsigned char* data, std::size_t size, std::uint64_t audioLeft);

  std::uint64_t Frames() const { return frames_; }
  std::uint64_t Samples() const { return samples_; }
  // The first counted frame, which fixes the stream every later frame must match.
  const std::optional<FrameHeader>& First() const { return first_; }

 private:
  std::optional<FrameHeader> first_;
  std::uint64_t frames_ = 0, samples_ = 0;
  bool lost_ = true;  // the next header must be confirmed by the one after it
};

}  // namespace zarbel::audio::mp3
