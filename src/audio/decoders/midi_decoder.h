// SPDX-License-Identifier: GPL-3.0-or-later
// Settings of the MIDI decoder beyond decoder.h.
#pragma once
#include <string>

namespace zarbel::audio {

// The General MIDI soundfont that MIDI items are played with. Any thread;
// items opened afterwards use it. An empty path restores the system's default.
void SetMidiSoundFont(const std::string& path);

}  // namespace zarbel::audio
