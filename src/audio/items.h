// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of item a file is, and how to open it. Probing reads the file's
// header (and, for an MP3 file without a Xing/Info header, its frame headers)
// but keeps nothing open.
#pragma once
#include <optional>
#include <string>

#include "audio/decoder.h"
#include "audio/voice.h"

namespace zarbel::audio {

enum class ItemKind : unsigned char { Ffmpeg, Midi, Module };

struct ProbedItem {
  ItemKind kind = ItemKind::Ffmpeg;
  ItemInfo info;
};

// Any thread. A stream: MIDI, then tracker module, then anything FFmpeg plays.
std::optional<ProbedItem> ProbeStreamItem(const std::string& path);
// Any thread. A song: MIDI or tracker module only; anything else is refused
// after reading its header.
std::optional<ItemKind> ProbeSongItem(const std::string& path);
// Any thread. The opener the decoder thread runs when the item starts playing.
DecoderFactory FactoryFor(ItemKind kind, const std::string& path);

}  // namespace zarbel::audio
