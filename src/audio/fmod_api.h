// SPDX-License-Identifier: GPL-3.0-or-later
// The audio library interface the program is written against.
//
// Handles are opaque; times are milliseconds; volumes are 0..255. Each function
// says on which thread it may be called ("Thread:") and what it can wait for
// ("Blocks:"). "GUI thread" means the thread that called FSOUND_Init; the engine
// keeps no lock of its own, so two threads must never call in at once. Playing,
// stopping, seeking and volume changes only publish a command to the mixer and
// return: they never wait on a disk, a decoder or the sound device. Opening a
// file reads it (a header probe; a song is read whole), and starting or
// closing the engine waits for the sound server and the engine's threads.
#pragma once

struct FSOUND_STREAM;
struct FMUSIC_MODULE;

// Open modes the program passes to FSOUND_Stream_Open.
constexpr unsigned FSOUND_NORMAL_2D_ACCURATE = 0x22130;  // normal, 2-D, accurate MPEG length
constexpr unsigned FSOUND_NORMAL_NONBLOCKING = 0x1000130;
constexpr unsigned FSOUND_INIT_GLOBALFOCUS = 2;
constexpr int FSOUND_FREE = -1;  // "any free channel"
constexpr int FSOUND_ALL = -3;   // "every channel", for FSOUND_SetPaused

// ---- Start-up ----

// The engine's version number.
// Thread: any. Blocks: no.
float FSOUND_GetVersion();
// The device buffer length; only before FSOUND_Init.
// Thread: GUI thread. Blocks: no.
bool FSOUND_SetBufferSize(int ms);
// Output, driver and mixer choices are the sound server's; these keep the calls
// and refuse changes once the engine runs.
// Thread: GUI thread. Blocks: no.
int FSOUND_GetOutput();
// Thread: GUI thread. Blocks: no.
bool FSOUND_SetOutput(int output);
// Thread: GUI thread. Blocks: no.
int FSOUND_GetDriver();
// Thread: GUI thread. Blocks: no.
bool FSOUND_SetDriver(int driver);
// Thread: GUI thread. Blocks: no.
int FSOUND_GetMixer();
// Thread: GUI thread. Blocks: no.
bool FSOUND_SetMixer(int mixer);
// Starts the mixer and the decoder thread and opens the output device.
// Thread: the thread that becomes the GUI thread. Blocks: yes, until the sound
// server has opened the device or refused it.
bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned flags);
// Stops the device and frees every stream, song and channel. The program
// itself never calls it; tests do, between cases.
// Thread: GUI thread. Blocks: yes, until the output callback and the decoder
// thread have finished.
void FSOUND_Close();

// ---- Streams ----

// The decoder's read-ahead for streams started from now on.
// Thread: GUI thread. Blocks: no.
bool FSOUND_Stream_SetBufferSize(int ms);
// Opens a file (or, for a single drive letter, the CD in that drive) and reads
// its kind, length and tags. Nothing plays yet.
// Thread: GUI thread. Blocks: yes, on the disk: the file's header is read and
// probed (a few milliseconds; longer on a slow or sleeping drive).
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length);
// Starts the stream on a free channel; returns the channel, or -1. The decoder
// thread opens the file; the first sound follows when it has decoded some.
// Thread: GUI thread. Blocks: no.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);  // channel, or -1
// Thread: GUI thread. Blocks: no.
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
// Stops the stream and frees it; its decoder is closed on the decoder thread.
// Thread: GUI thread. Blocks: no.
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);
// The position the listener hears.
// Thread: GUI thread. Blocks: no.
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
// The length found when the stream was opened.
// Thread: GUI thread. Blocks: no.
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);
// Moves a playing stream (a short splice, no click) or sets where the next
// Play begins.
// Thread: GUI thread. Blocks: no: the decoder thread seeks.
bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);
// Thread: GUI thread. Blocks: no.
bool FSOUND_Stream_GetNumTagFields(FSOUND_STREAM* stream, int* num);
// name and value point into the stream's own storage and stay valid until it is closed.
// Thread: GUI thread. Blocks: no.
bool FSOUND_Stream_GetTagField(FSOUND_STREAM* stream, int index, int* type, char** name,
                               void** value, int* length);

// ---- Channels and master volume ----

// Thread: GUI thread. Blocks: no.
bool FSOUND_SetVolume(int channel, int volume);
// Thread: GUI thread. Blocks: no.
bool FSOUND_IsPlaying(int channel);
// A paused channel keeps its position and still counts as playing; it takes no
// sound from its item until resumed. FSOUND_ALL pauses or resumes every playing
// channel (streams, songs and CD tracks alike); a channel started later plays.
// Thread: GUI thread. Blocks: no.
bool FSOUND_SetPaused(int channel, bool paused);
// Thread: GUI thread. Blocks: no.
bool FSOUND_GetPaused(int channel);
// The last volume set (0..255); -1 when not playing.
// Thread: GUI thread. Blocks: no.
int FSOUND_GetVolume(int channel);
// Thread: GUI thread. Blocks: no.
void FSOUND_SetSFXMasterVolume(int volume);

// ---- Songs (MIDI through the synthesiser, tracker modules) ----

// Tells a MIDI file from a module by its first bytes and checks that it can be
// played: a MIDI file's tracks are read, a module is opened whole. The decoder
// thread reads it again when it plays.
// Thread: GUI thread. Blocks: yes, on the disk and the check: the whole file is
// read (songs are small: a few milliseconds).
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
// Songs always play once; looping is accepted and not done.
// Thread: GUI thread. Blocks: no.
bool FMUSIC_SetLooping(FMUSIC_MODULE* mod, bool looping);
// Thread: GUI thread. Blocks: no.
bool FMUSIC_PlaySong(FMUSIC_MODULE* mod);
// Thread: GUI thread. Blocks: no.
bool FMUSIC_IsPlaying(FMUSIC_MODULE* mod);
// Thread: GUI thread. Blocks: no.
bool FMUSIC_StopSong(FMUSIC_MODULE* mod);
// Thread: GUI thread. Blocks: no.
bool FMUSIC_FreeSong(FMUSIC_MODULE* mod);
// Thread: GUI thread. Blocks: no.
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
// Thread: GUI thread. Blocks: no.
int FMUSIC_GetTime(FMUSIC_MODULE* mod);

// ---- CD audio, by drive letter ----

// Thread: GUI thread. Blocks: no: the decoder thread opens the drive.
bool FSOUND_CD_Play(char drive, int track);
// Thread: GUI thread. Blocks: no.
bool FSOUND_CD_Stop(char drive);
// Thread: GUI thread. Blocks: no.
bool FSOUND_CD_GetPaused(char drive);
// Thread: GUI thread. Blocks: no.
int FSOUND_CD_GetTrackTime(char drive);
// 1 on success.
// Thread: GUI thread. Blocks: no.
signed char FSOUND_CD_SetVolume(char drive, int volume);
// The track's length, read from the disc's table of contents the first time and
// kept per drive and track.
// Thread: GUI thread. Blocks: yes, on the drive, the first time a track is asked
// for (a spinning-up drive can take seconds).
int FSOUND_CD_GetTrackLength(char drive, int track);
