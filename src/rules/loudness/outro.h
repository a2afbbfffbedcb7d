// SPDX-License-Identifier: GPL-3.0-or-later
// Where a track's ending turns quiet: its outro, found from the levels of its 10 ms
// windows. Pure logic: neither the toolkit nor the audio layer.
#pragma once
#include <vector>

namespace analysis {

// The outro is the stretch that runs to the last sound at this many LU or more under
// the track's own loudness. 10 LU is where the EBU R128 measurement stops counting a
// block as part of the programme (its relative gate): what falls below it is no longer
// the body of the song, while a verse sung softly or a breakdown stays well above it.
constexpr double kOutroDropLu = 10.0;
// ...for at least this long: a short breath or the decay of a final chord is no outro.
constexpr long kOutroMinMs = 1000;
// Levels are judged over blocks this long, centred on each window, as a loudness meter's
// momentary reading is: a drum hit in a quiet ending or a pause between two beats of the
// body does not count on its own.
constexpr long kOutroBlockMs = 400;
// A window's level (both channels' mean power, unweighted) plus this is its loudness in
// LU terms: two channels add 3.01 dB, and the R128 scale sits 0.691 dB under the power.
constexpr double kWindowToLoudnessDb = 2.319;

// Where the outro begins (ms): the start of the last stretch, ending at `lastSoundMs`, whose
// blocks all stay kOutroDropLu under `loudnessLufs`, when it lasts kOutroMinMs or more and
// something louder comes before it; -1 otherwise (a hard ending, a track quiet throughout,
// one too short). `windowLevelsDb[i]` is the level of the window starting at i * 10 ms
// (-inf for digital silence).
long FindOutroMs(const std::vector<float>& windowLevelsDb, double loudnessLufs, long lastSoundMs);

}  // namespace analysis
