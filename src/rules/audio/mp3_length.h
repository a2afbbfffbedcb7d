// SPDX-License-Identifier: GPL-3.0-or-later
// The length of an MP3 file that has no Xing/Info header, read from its frame
// headers instead of its packets. Any thread; reads the file, keeps nothing open.
#pragma once
#include <optional>
#include <string>

namespace zarbel::audio {

// Frames sampled across a constant-bit-rate file agree on bit rate and layout, and
// the byte count gives the length to the frame; otherwise every frame header is
// read (the bodies are skipped). Nullopt when the file holds no MPEG audio frames
// this reader can follow (free-format bit rate, for one).
std::optional<long> Mp3LengthFromFramesMs(const std::string& path);

// True when the bytes right after the file's ID3v2 tags (if any) are several MPEG
// audio frames of one stream in a row: the file is an MP3 stream without guessing
// among other formats. Junk or padding before the
// first frame, or any other start, gives false (the caller then lets the format
// be guessed from the bytes).
bool StartsWithMp3Frames(const std::string& path);

}  // namespace zarbel::audio
