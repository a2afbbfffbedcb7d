// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sdl_audio.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace zarbel::audio {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// Written only inside Load, before Sdl hands out a table, and static so that the pointer kNone's
// GetError returns stays valid.
std::string& LoadError() {
  static std::string error;
  return error;
}

// Each entry answers as a failed SDL call would, with -1, device 0 or no devices, so callers go
// down their usual error path and need no null checks.
const SdlAudio kNone = {[](const char*, const char*) { return SDL_FALSE; },
                        [](Uint32) { return -1; },
                        [](Uint32) {},
                        [](const char*) { return -1; },
                        [] {},
                        [] { return LoadError().c_str(); },
                        [](const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*,
                           int) -> SDL_AudioDeviceID { return 0; },
                        [](SDL_AudioDeviceID) {},
                        [](SDL_AudioDeviceID, int) {},
                        [](int) { return 0; },
                        [](int, int) -> const char* { return nullptr; },
                        [](SDL_AudioDeviceID) { return SDL_AUDIO_STOPPED; }};

// F comes from the table's field, so the cast follows the declaration in SdlAudio; nothing checks
// that it matches the function named by the string.
template <typename F>
bool Take(void* library, const char* name, F* function) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  return *function != nullptr;
}

const SdlAudio* Load() {
  // Kept for the life of the process: SDL's audio thread may run until the very end.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // Read once and kept, because dlerror clears its message when called.
    const char* error = dlerror();
    LoadError() = std::string("SDL could not be loaded: ") + (error ? error : kLibrary);
    std::fprintf(stderr, "zarbel: no sound output: %s\n", LoadError().c_str());
    return &kNone;
  }
  static SdlAudio table;
  // The chain stops at the first missing name and leaves the later fields null, which is why a
  // partial table is never returned and kNone takes its place.
  const bool all = Take(library, "SDL_SetHint", &table.SetHint) &&
                   Take(library, "SDL_InitSubSystem", &table.InitSubSystem) &&
                   Take(library, "SDL_QuitSubSystem", &table.QuitSubSystem) &&
                   Take(library, "SDL_AudioInit", &table.AudioInit) &&
                   Take(library, "SDL_AudioQuit", &table.AudioQuit) &&
                   Take(library, "SDL_GetError", &table.GetError) &&
                   Take(library, "SDL_OpenAudioDevice", &table.OpenAudioDevice) &&
                   Take(library, "SDL_CloseAudioDevice", &table.CloseAudioDevice) &&
                   Take(library, "SDL_PauseAudioDevice", &table.PauseAudioDevice) &&
                   Take(library, "SDL_GetNumAudioDevices", &table.GetNumAudioDevices) &&
                   Take(library, "SDL_GetAudioDeviceName", &table.GetAudioDeviceName) &&
                   Take(library, "SDL_GetAudioDeviceStatus", &table.GetAudioDeviceStatus);
  if (!all) {
    LoadError() = std::string("SDL could not be loaded: ") + kLibrary + " lacks a function";
    std::fprintf(stderr, "zarbel: no sound output: %s\n", LoadError().c_str());
    return &kNone;
  }
  return &table;
}

}  // namespace

const SdlAudio& Sdl() {
  static std::once_flag once;
  static const SdlAudio* table = nullptr;
  // Callers that arrive during a load block here until it ends, and table is set by then. Load
  // returns kNone on failure, so the dereference below never meets null, and a failed load is not
  // tried again.
  std::call_once(once, [] { table = Load(); });
  return *table;
}

void LoadSdlInBackground() {
  // The result is not passed back: a later Sdl() finds the table ready, waits for it, or does the
  // load itself if this thread has not got that far.
  std::thread([] { Sdl(); }).detach();
}

}  // namespace zarbel::audio
