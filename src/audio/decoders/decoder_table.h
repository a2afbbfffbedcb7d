// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders (and FFmpeg's encoders, audio_encoder.h) as one table of entry points. The
// codecs and the libraries they use (FFmpeg, FluidSynth, libopenmpt, libcdio: about ninety
// shared libraries together) live in a module of their own, loaded the first time an item is probed
// or opened, so that starting the window does not wait for them.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "audio/decoder.h"
#include "audio/decoders/audio_encoder.h"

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
  std::unique_ptr<AudioEncoder> (*openFileEncoder)(const std::string&, const EncoderSettings&,
                                                   std::string*);
  std::unique_ptr<AudioEncoder> (*openStreamEncoder)(ByteSink*, const EncoderSettings&,
                                                     std::string*);
};

// The module's own encoders, behind OpenFileEncoder and OpenStreamEncoder.
std::unique_ptr<AudioEncoder> OpenFileEncoderHere(const std::string& path,
                                                  const EncoderSettings& settings,
                                                  std::string* error);
std::unique_ptr<AudioEncoder> OpenStreamEncoderHere(ByteSink* sink, const EncoderSettings& settings,
                                                    std::string* error);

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
