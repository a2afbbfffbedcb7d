// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder entry points of decoder.h, answered by the decoder module: loaded once, on
// the first call from any thread (or ahead of it, by LoadDecoders and
// LoadDecodersInBackground). Without a module every probe finds nothing and every open
// fails, and the reason is written to the error output once.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>
#include <thread>

#include "audio/decoders/decoder_table.h"
#include "audio/decoders/midi_decoder.h"

namespace zarbel::audio {
namespace {

std::string RunningProgram() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// The module built beside a program in the build tree; for an installed program, the
// installed module at its place relative to the program's folder.
std::string ModulePath() {
  const std::string program = RunningProgram();
  const std::string buildDir = ZARBEL_BUILD_DIR "/";
  if (program.compare(0, buildDir.size(), buildDir) == 0) return ZARBEL_BUILT_MODULE;
  return program.substr(0, program.rfind('/') + 1) + ZARBEL_INSTALLED_MODULE;
}

const DecoderTable kNone = {
    kDecoderTableVersion,
    [](const std::string&) -> std::optional<ItemInfo> { return std::nullopt; },
    [](const std::string&) -> std::optional<ItemInfo> { return std::nullopt; },
    [](const std::string&) -> std::unique_ptr<Decoder> { return nullptr; },
    [](const std::string&) { return false; },
    [](const std::string&) -> std::optional<ItemInfo> { return std::nullopt; },
    [](const std::string&) -> std::unique_ptr<Decoder> { return nullptr; },
    [](const std::string&) {},
    [](const std::string&) { return false; },
    [](const std::string&) -> std::unique_ptr<Decoder> { return nullptr; },
    [](const std::string&, int) -> std::optional<ItemInfo> { return std::nullopt; },
    [](const std::string&, int) -> std::unique_ptr<Decoder> { return nullptr; },
    [](const std::string&, const EncoderSettings&,
       std::string* error) -> std::unique_ptr<AudioEncoder> {
      if (error) *error = "the codec module could not be loaded";
      return nullptr;
    },
    [](ByteSink*, const EncoderSettings&, std::string* error) -> std::unique_ptr<AudioEncoder> {
      if (error) *error = "the codec module could not be loaded";
      return nullptr;
    }};

const DecoderTable* Load() {
  const std::string path = ModulePath();
  // Kept for the life of the process: decoders and their libraries' threads may run
  // until the very end.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::fprintf(stderr, "zarbel: no decoders, nothing can play: %s\n", dlerror());
    return &kNone;
  }
  using Entry = const DecoderTable* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, kDecoderTableSymbol));
  const DecoderTable* table = entry ? entry() : nullptr;
  if (!table || table->version != kDecoderTableVersion) {
    std::fprintf(stderr, "zarbel: no decoders, nothing can play: %s is of another build\n",
                 path.c_str());
    return &kNone;
  }
  return table;
}

const DecoderTable& Table() {
  static std::once_flag once;
  static const DecoderTable* table = nullptr;
  std::call_once(once, [] { table = Load(); });
  return *table;
}

}  // namespace

void LoadDecoders() { Table(); }

void LoadDecodersInBackground() {
  std::thread([] { Table(); }).detach();
}

std::optional<ItemInfo> ProbeFfmpeg(const std::string& path) { return Table().probeFfmpeg(path); }
std::optional<ItemInfo> ProbeFfmpegFully(const std::string& path) {
  return Table().probeFfmpegFully(path);
}
std::unique_ptr<Decoder> OpenFfmpeg(const std::string& path) { return Table().openFfmpeg(path); }
bool LooksLikeMidi(const std::string& path) { return Table().looksLikeMidi(path); }
std::optional<ItemInfo> ProbeMidi(const std::string& path) { return Table().probeMidi(path); }
std::unique_ptr<Decoder> OpenMidi(const std::string& path) { return Table().openMidi(path); }
void SetMidiSoundFont(const std::string& path) { Table().setMidiSoundFont(path); }
bool LooksLikeModule(const std::string& path) { return Table().looksLikeModule(path); }
std::unique_ptr<Decoder> OpenModule(const std::string& path) { return Table().openModule(path); }
std::optional<ItemInfo> ProbeCdTrack(const std::string& deviceOrImage, int track) {
  return Table().probeCdTrack(deviceOrImage, track);
}
std::unique_ptr<Decoder> OpenCdTrack(const std::string& deviceOrImage, int track) {
  return Table().openCdTrack(deviceOrImage, track);
}

std::unique_ptr<AudioEncoder> OpenFileEncoder(const std::string& path,
                                              const EncoderSettings& settings, std::string* error) {
  return Table().openFileEncoder(path, settings, error);
}
std::unique_ptr<AudioEncoder> OpenStreamEncoder(ByteSink* sink, const EncoderSettings& settings,
                                                std::string* error) {
  return Table().openStreamEncoder(sink, settings, error);
}

}  // namespace zarbel::audio
