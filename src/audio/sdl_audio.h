// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's audio functions, taken from the library when first needed (or ahead of that, on a
// thread of its own): the window starts without SDL and the twenty-odd libraries it brings
// along (sound servers, sound files, display back ends). Without the library every call
// fails, and GetError says why.
#pragma once
#include <SDL.h>

namespace zarbel::audio {

struct SdlAudio {
  SDL_bool (*SetHint)(const char*, const char*);
  int (*InitSubSystem)(Uint32);
  void (*QuitSubSystem)(Uint32);
  int (*AudioInit)(const char*);
  void (*AudioQuit)();
  const char* (*GetError)();
  SDL_AudioDeviceID (*OpenAudioDevice)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  void (*CloseAudioDevice)(SDL_AudioDeviceID);
  void (*PauseAudioDevice)(SDL_AudioDeviceID, int);
  int (*GetNumAudioDevices)(int);
  const char* (*GetAudioDeviceName)(int, int);
  SDL_AudioStatus (*GetAudioDeviceStatus)(SDL_AudioDeviceID);
};

// The functions; loads the library on the first call from any thread, which waits for a
// load under way.
const SdlAudio& Sdl();

// Loads the library now, on a thread of its own. Returns at once; any thread.
void LoadSdlInBackground();

}  // namespace zarbel::audio
