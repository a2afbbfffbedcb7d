// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder module's entry point: the table of the decoders built into it.
#include "audio/decoders/decoder_table.h"
#include "audio/decoders/midi_decoder.h"

namespace zarbel::audio {
namespace {

// Filled by position, so the order must follow DecoderTable's fields: ProbeFfmpeg and
// ProbeFfmpegFully share a signature, and swapping them would still compile.
const DecoderTable kTable = {kDecoderTableVersion,
                             ProbeFfmpeg,
                             ProbeFfmpegFully,
                             OpenFfmpeg,
                             LooksLikeMidi,
                             ProbeMidi,
                             OpenMidi,
                             SetMidiSoundFont,
                             LooksLikeModule,
                             OpenModule,
                             ProbeCdTrack,
                             OpenCdTrack,
                             OpenFileEncoderHere,
                             OpenStreamEncoderHere};

}  // namespace
}  // namespace zarbel::audio

// C linkage keeps the name unmangled, so that dlsym finds it by the text of kDecoderTableSymbol;
// renaming one means renaming both.
extern "C" __attribute__((visibility("default"))) const zarbel::audio::DecoderTable*
zarbel_decoder_table() {
  // Points into the module's own static data, valid only while the module stays loaded; the loader
  // never closes it.
  return &zarbel::audio::kTable;
}
