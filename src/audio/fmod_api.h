// The audio library interface the program is written against.
//
// Every function here is called from the GUI thread only (the thread that
// called FSOUND_Init). None of them waits on a disk or a decoder: they read
// or publish state that the mixer and the decoder threads share, and return.
// Handles are opaque; times are milliseconds; volumes are 0..255.
#pragma once

struct FSOUND_STREAM;
struct FMUSIC_MODULE;

// Open modes the program passes to FSOUND_Stream_Open.
constexpr unsigned FSOUND_NORMAL_2D_ACCURATE = 0x22130;  // normal, 2-D, accurate MPEG length
constexpr unsigned FSOUND_NORMAL_NONBLOCKING = 0x1000130;
constexpr unsigned FSOUND_INIT_GLOBALFOCUS = 2;
constexpr int FSOUND_FREE = -1;  // "any free channel"
constexpr int FSOUND_ALL = -3;   // "every channel", for FSOUND_SetPaused

// Start-up
float FSOUND_GetVersion();
bool FSOUND_SetBufferSize(int ms);  // before FSOUND_Init
int FSOUND_GetOutput();
bool FSOUND_SetOutput(int output);
int FSOUND_GetDriver();
bool FSOUND_SetDriver(int driver);
int FSOUND_GetMixer();
bool FSOUND_SetMixer(int mixer);
bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned flags);
// Stops the device and frees every stream, song and channel. The program
// itself never calls it; tests do, between cases.
void FSOUND_Close();

// Streams
bool FSOUND_Stream_SetBufferSize(int ms);
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);  // channel, or -1
bool FSOUND_Stream_Stop(FSOUND_STREAM* stream);
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream);
bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);
bool FSOUND_Stream_GetNumTagFields(FSOUND_STREAM* stream, int* num);
// name and value point into the stream's own storage and stay valid until it is closed.
bool FSOUND_Stream_GetTagField(FSOUND_STREAM* stream, int index, int* type, char** name,
                               void** value, int* length);

// Channels and master volume
bool FSOUND_SetVolume(int channel, int volume);
bool FSOUND_IsPlaying(int channel);
// A paused channel keeps its position and still counts as playing; it takes no
// sound from its item until resumed. FSOUND_ALL pauses or resumes every playing
// channel (streams, songs and CD tracks alike); a channel started later plays.
bool FSOUND_SetPaused(int channel, bool paused);
bool FSOUND_GetPaused(int channel);
int FSOUND_GetVolume(int channel);  // the last volume set (0..255); -1 when not playing
void FSOUND_SetSFXMasterVolume(int volume);

// Songs (MIDI through the synthesiser, tracker modules)
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
bool FMUSIC_SetLooping(FMUSIC_MODULE* mod, bool looping);
bool FMUSIC_PlaySong(FMUSIC_MODULE* mod);
bool FMUSIC_IsPlaying(FMUSIC_MODULE* mod);
bool FMUSIC_StopSong(FMUSIC_MODULE* mod);
bool FMUSIC_FreeSong(FMUSIC_MODULE* mod);
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);
int FMUSIC_GetTime(FMUSIC_MODULE* mod);

// CD audio, by drive letter
bool FSOUND_CD_Play(char drive, int track);
bool FSOUND_CD_Stop(char drive);
bool FSOUND_CD_GetPaused(char drive);
int FSOUND_CD_GetTrackTime(char drive);
signed char FSOUND_CD_SetVolume(char drive, int volume);  // 1 on success
int FSOUND_CD_GetTrackLength(char drive, int track);
