// The decoders as one table of entry points. The decoders and the libraries they use
// (FFmpeg, FluidSynth, libopenmpt, libcdio: about ninety shared libraries together) live
// in a module of their own, loaded the first time an item is probed or opened, so that
// starting the window does not wait for them.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "audio/decoder.h"

namespace zarbel::audio {

struct DecoderTable {
  int version;  // kDecoderTableVersion of the module's build
  std::optional<ItemInfo> (*probeFfmpeg)(const std::string&);
  std::optional<ItemInfo> (*probeFfmpegFully)(const std::string&);
  std::unique_ptr<Decoder> (*openFfmpeg)(const std::string&);
  bool (*looksLikeMidi)(const std::string&);
  std::optional<ItemInfo> (*probeMidi)(const std::string&);
  std::unique_ptr<Decoder> (*openMidi)(const std::string&);
  void (*setMidiSoundFont)(const std::string&);
  bool (*looksLikeModule)(const std::string&);
  std::unique_ptr<Decoder> (*openModule)(const std::string&);
  std::optional<ItemInfo> (*probeCdTrack)(const std::string&, int);
  std::unique_ptr<Decoder> (*openCdTrack)(const std::string&, int);
};

// Raised whenever the table changes: a module of another build is refused.
constexpr int kDecoderTableVersion = 2;

// The module's one exported symbol.
constexpr const char* kDecoderTableSymbol = "zarbel_decoder_table";

// Loads the module now, if it is not loaded yet, and returns when it is. Any thread.
void LoadDecoders();

// Loads the module now, on a thread of its own, so that the first item probed or played
// does not wait for it. Returns at once; any thread.
void LoadDecodersInBackground();

}  // namespace zarbel::audio
