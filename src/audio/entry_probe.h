// SPDX-License-Identifier: GPL-3.0-or-later
// What opening a playlist entry finds out, done away from the GUI thread: the same
// choice of song or stream the sound source makes, with the kind, length and tags
// the GUI thread then takes over without touching the disk.
#pragma once
#include <string>

#include "audio/items.h"

namespace zarbel::audio {

struct EntryProbe {
  enum class Opens : unsigned char { Nothing, Song, Stream };
  Opens opens = Opens::Nothing;
  ItemKind kind = ItemKind::Ffmpeg;
  ItemInfo info;  // a stream's length and tags
};

// Any thread. A file that is no song is tried as a stream; a ".MID" file with
// `midiAsStream` set is opened as a stream only. CD tracks and web addresses are
// not probed here (they open without reading a file).
EntryProbe ProbeEntry(const std::string& path, bool midiAsStream);

}  // namespace zarbel::audio

struct FSOUND_STREAM;
struct FMUSIC_MODULE;

namespace zarbel::audio {

// GUI thread. The handle FSOUND_Stream_Open or FMUSIC_LoadSong gives for `path`, made
// from what a probe found instead of reading the file again.
FSOUND_STREAM* StreamFromProbe(const std::string& path, ItemKind kind, ItemInfo info);
FMUSIC_MODULE* SongFromProbe(const std::string& path, ItemKind kind);

}  // namespace zarbel::audio
