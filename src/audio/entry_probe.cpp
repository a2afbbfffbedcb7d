// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/entry_probe.h"

#include <utility>

#include "rules/audio/sound_source_rules.h"

namespace zarbel::audio {

// The song probe runs first and a hit returns at once, so info is filled only from the stream
// probe. When neither probe accepts the file, opens keeps its default, Nothing.
EntryProbe ProbeEntry(const std::string& path, bool midiAsStream) {
  EntryProbe probe;
  if (!(midiAsStream && HasExtension(path, ".MID"))) {
    if (std::optional<ItemKind> song = ProbeSongItem(path)) {
      probe.opens = EntryProbe::Opens::Song;
      probe.kind = *song;
      return probe;
    }
  }
  if (std::optional<ProbedItem> stream = ProbeStreamItem(path)) {
    probe.opens = EntryProbe::Opens::Stream;
    probe.kind = stream->kind;
    probe.info = std::move(stream->info);
  }
  return probe;
}

}  // namespace zarbel::audio
