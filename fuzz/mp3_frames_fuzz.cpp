// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the MP3 frame scan as the length reader walks a file, piece by
// piece: every step moves on, the count stays within what the bytes can hold, and the
// tag and frame finders stay inside their buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rules/audio/mp3_frames.h"

namespace mp3 = zarbel::audio::mp3;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 4 + data[0] * 16u;
  const unsigned char* bytes = data + 1;
  const std::size_t length = size - 1;

  Check(mp3::Id3v2Size(bytes, length) == 0 || mp3::Id3v2Size(bytes, length) >= 10);
  const std::size_t tail = std::min<std::size_t>(length, 160);
  Check(mp3::TrailingTagSize(bytes + length - tail, tail, length) <= length);
  if (const auto at = mp3::FindFrame(bytes, length)) {
    Check(*at + 4 <= length);
    const auto header = mp3::ParseHeader(bytes + *at);
    Check(header && header->bytes > 4);
    mp3::SteadyRun(bytes, length, *at, *header, 3);
    Check(mp3::MeanFrameBytes(*header) > 0);
  }

  mp3::FrameWalk walk;
  std::uint64_t steps = 0;
  for (std::uint64_t at = 0; at < length;) {
    const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(piece, length - at));
    const std::uint64_t step = walk.Feed(bytes + at, got, length - at);
    Check(step >= 1);
    at += step;
    Check(++steps <= length);
  }
  // A frame is at least 24 bytes (layer III, 8 kbit/s, 24 kHz, no padding).
  Check(walk.Frames() * 20 <= length);
  return 0;
}
