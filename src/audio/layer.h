// SPDX-License-Identifier: GPL-3.0-or-later
// What the audio layer offers beyond the library interface: test seams,
// the offline render and the CD drive mapping. Nothing here is read from the
// environment; the program and the tests call these functions directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/fmod_api.h"
#include "audio/level_snapshot.h"
#include "audio/program_tap.h"

namespace zarbel::audio {

// GUI thread, before FSOUND_Init. A version of 0 restores the layer's own.
void OverrideVersionForTesting(float version);
// GUI thread, before FSOUND_Init: the next FSOUND_Init fails as if no device opened.
void FailNextInitForTesting(bool fail);

// GUI thread, before FSOUND_Init: no device is opened; the mixer runs only when
// RenderOffline pulls it.
void UseOfflineOutput(bool offline);
// GUI thread. Mixes `frames` stereo frames at 44 100 Hz into `out` (interleaved
// floats, 2 * frames values). Only valid with the offline output. Waits until the
// decoders have the needed audio buffered, so results do not depend on timing.
std::size_t RenderOffline(float* out, std::size_t frames);

// The program (the mix before the master volume, see program_tap.h) leaves the engine
// through one tap per use, each read by one thread of its own. Any thread; the taps
// live as long as the process, across FSOUND_Close and FSOUND_Init.
enum class ProgramUse { kRecording, kBroadcast };
constexpr int kProgramUses = 2;
ProgramTap& Program(ProgramUse use);

// GUI thread (one reader only). The level of a channel as heard since the last call
// (nothing when it does not play), and of the program (see program_tap.h).
LevelReading TakeChannelLevel(int channel);
LevelReading TakeProgramLevel();

// GUI thread, before FSOUND_Init: FSOUND_Init returns at once and the output is
// opened on a thread of its own, so that a sound server that does not answer holds
// up nothing. Sound started meanwhile waits for it. FSOUND_Init no longer fails for
// want of an output; OutputFailed says so once OutputTried.
void OpenOutputInBackground(bool background);
// GUI thread, after FSOUND_Init: the output's first opening has been tried (always,
// unless it opens in the background), and it found no output at all.
bool OutputTried();
bool OutputFailed();

// GUI thread, after FSOUND_Init and OutputTried: empty when sound reaches a real
// device (or the silent driver was asked for by name); otherwise why nothing will be
// heard, one line per output that was tried.
std::string OutputProblem();

// GUI thread, polled (a deck tick will do): true once when the output device was
// lost (the sound server went away, the card was unplugged) and could not be
// opened again within a few seconds; false after that until it has been restored
// and lost again. The engine keeps trying meanwhile, and the voices go on from
// where they were once it succeeds, so the window need only say so once.
bool TakeOutputLost();
// GUI thread: the output device is lost and not reopened yet, so nothing plays on.
bool OutputStalled();

// GUI thread. The output devices the sound server offers, by name, "default" (the
// server's own choice) first; before FSOUND_Init, or without a device, only that.
std::vector<std::string> OutputDevices();
// GUI thread, before or after FSOUND_Init: the device the output opens on from its
// next opening on ("" or "default": the server's choice). Kept across FSOUND_Close.
void ChooseOutputDevice(const std::string& name);
// GUI thread: the name last chosen, "default" when none was.
std::string ChosenOutputDevice();
// GUI thread, polled like TakeOutputLost: true once when the chosen device could not
// be opened (it went away) and the default plays instead; playing goes on there.
// False after that until the choice changes or the chosen device has played again.
bool TakeOutputFallback();

// GUI thread. The level stage of an item: a gain factor (1 leaves it as it is, the
// default) multiplied with its volume, the crossfader and the master volume. It is
// kept on the item and used by every later play; a playing item changes at once.
void SetStreamLevel(FSOUND_STREAM* stream, float level);
void SetSongLevel(FMUSIC_MODULE* song, float level);
void SetCdLevel(char drive, float level);
// GUI thread. The item's next play holds its first frame until its level is set again,
// for at most `ms` of output (then it begins at the level it has); a level set once it
// is heard glides there over a few seconds. CD tracks do not wait.
void AwaitStreamLevel(FSOUND_STREAM* stream, int ms);
void AwaitSongLevel(FMUSIC_MODULE* song, int ms);
// GUI thread. How long a playing stream has gone without a sound (louder than -60 dBFS)
// up to where it stands: from its start or seek, or from its last sound. -1 when it
// does not play.
long StreamQuietMs(FSOUND_STREAM* stream);

// GUI thread. Gapless hand-overs: the item is queued on a new channel to follow the
// playing channel `after`, and begins at the very frame where that one reaches frame
// `atFrame` of its own item (-1: where it runs dry), which then ends there. Its decoder opens and
// fills now, so it is ready when its moment comes. Until then it counts as playing (so
// stopping it cancels the queue) but is not heard; ChannelBegun says when it is. A
// stream starts `fromFrame` into the item, a song at 0. Returns the new channel, or -1
// (`after` does not play; a CD drive's stream). Pausing holds a queued item too.
int QueueStream(FSOUND_STREAM* stream, int after, int64_t atFrame, int64_t fromFrame, int volume);
int QueueSong(FMUSIC_MODULE* song, int after, int64_t atFrame, int volume);
// GUI thread. True once the channel is heard: started, or its queue has begun.
bool ChannelBegun(int channel);
// GUI thread. The channel a song plays on; -1 when it has not played.
int SongChannel(FMUSIC_MODULE* song);

// GUI thread. Maps a drive letter to a CD device node or a disc image
// (CUE/BIN, TOC, NRG). Without a mapping the system's first CD drive is used.
void MapCdDrive(char letter, const std::string& deviceOrImage);

}  // namespace zarbel::audio
