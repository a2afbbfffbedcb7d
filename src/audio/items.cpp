// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/items.h"

namespace zarbel::audio {

std::optional<ProbedItem> ProbeStreamItem(const std::string& path) {
  if (!IsRegularFile(path)) return std::nullopt;
  if (LooksLikeMidi(path)) {
    std::optional<ItemInfo> info = ProbeMidi(path);
    if (!info) return std::nullopt;
    return ProbedItem{ItemKind::Midi, std::move(*info)};
  }
  if (LooksLikeModule(path)) return ProbedItem{ItemKind::Module, {}};
  std::optional<ItemInfo> info = ProbeFfmpeg(path);
  if (!info) return std::nullopt;
  return ProbedItem{ItemKind::Ffmpeg, std::move(*info)};
}

std::optional<ItemKind> ProbeSongItem(const std::string& path) {
  if (!IsRegularFile(path)) return std::nullopt;
  // A song that loads must be playable: a MIDI file whose tracks cannot be read, or a
  // module cut short, is refused here so that the item can still be tried as a stream.
  if (LooksLikeMidi(path)) {
    if (!ProbeMidi(path)) return std::nullopt;
    return ItemKind::Midi;
  }
  if (LooksLikeModule(path)) {
    if (!OpenModule(path)) return std::nullopt;  // a few milliseconds; modules are small
    return ItemKind::Module;
  }
  return std::nullopt;
}

DecoderFactory FactoryFor(ItemKind kind, const std::string& path) {
  switch (kind) {
    case ItemKind::Midi:
      return [path] { return OpenMidi(path); };
    case ItemKind::Module:
      return [path] { return OpenModule(path); };
    case ItemKind::Ffmpeg:
      break;
  }
  return [path] { return OpenFfmpeg(path); };
}

}  // namespace zarbel::audio
