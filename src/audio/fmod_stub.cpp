// Placeholder for the engine: answers like a library with no sound.
#include "audio/fmod_api.h"
#include "audio/layer.h"
namespace { float g_version = 0; bool g_fail = false; }
namespace zarbel::audio {
// Only FSOUND_GetVersion reads this; 0 brings back 3.75.
void OverrideVersionForTesting(float v) { g_version = v; }
void FailNextInitForTesting(bool f) { g_fail = f; }
// Accepted and ignored, as there is no mixer to pull.
void UseOfflineOutput(bool) {}
// Reports zero frames and leaves the buffer unwritten.
std::size_t RenderOffline(float*, std::size_t) { return 0; }
void MapCdDrive(char, const std::string&) {}
}
float FSOUND_GetVersion() { return g_version != 0 ? g_version : 3.75f; }
bool FSOUND_SetBufferSize(int) { return true; }
int FSOUND_GetOutput() { return 0; }
bool FSOUND_SetOutput(int) { return true; }
int FSOUND_GetDriver() { return 0; }
bool FSOUND_SetDriver(int) { return true; }
int FSOUND_GetMixer() { return 0; }
bool FSOUND_SetMixer(int) { return true; }
// The failure flag is used up by one call: after FailNextInitForTesting(true) the first
// FSOUND_Init returns false and the next returns true.
bool FSOUND_Init(int, int, unsigned) { bool ok = !g_fail; g_fail = false; return ok; }
void FSOUND_Close() {}
bool FSOUND_Stream_SetBufferSize(int) { return true; }
// No handle is ever given out here, so the stream calls below answer with failure or 0 whatever
// they are passed.
FSOUND_STREAM* FSOUND_Stream_Open(const char*, unsigned, int, int) { return nullptr; }
int FSOUND_Stream_Play(int, FSOUND_STREAM*) { return -1; }
bool FSOUND_Stream_Stop(FSOUND_STREAM*) { return false; }
bool FSOUND_Stream_Close(FSOUND_STREAM*) { return false; }
int FSOUND_Stream_GetTime(FSOUND_STREAM*) { return 0; }
int FSOUND_Stream_GetLengthMs(FSOUND_STREAM*) { return 0; }
bool FSOUND_Stream_SetTime(FSOUND_STREAM*, int) { return false; }
// The count is not written, so a caller has to look at the result before reading it.
bool FSOUND_Stream_GetNumTagFields(FSOUND_STREAM*, int*) { return false; }
bool FSOUND_Stream_GetTagField(FSOUND_STREAM*, int, int*, char**, void**, int*) { return false; }
bool FSOUND_SetVolume(int, int) { return false; }
bool FSOUND_IsPlaying(int) { return false; }
void FSOUND_SetSFXMasterVolume(int) {}
// Null for every name, so the song calls below have nothing to act on.
FMUSIC_MODULE* FMUSIC_LoadSong(const char*) { return nullptr; }
bool FMUSIC_SetLooping(FMUSIC_MODULE*, bool) { return false; }
bool FMUSIC_PlaySong(FMUSIC_MODULE*) { return false; }
bool FMUSIC_IsPlaying(FMUSIC_MODULE*) { return false; }
bool FMUSIC_StopSong(FMUSIC_MODULE*) { return false; }
bool FMUSIC_FreeSong(FMUSIC_MODULE*) { return false; }
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE*, int) { return false; }
int FMUSIC_GetTime(FMUSIC_MODULE*) { return 0; }
bool FSOUND_CD_Play(char, int) { return false; }
bool FSOUND_CD_Stop(char) { return false; }
bool FSOUND_CD_GetPaused(char) { return false; }
int FSOUND_CD_GetTrackTime(char) { return 0; }
// 0 means refused; the drive keeps no volume.
signed char FSOUND_CD_SetVolume(char, int) { return 0; }
int FSOUND_CD_GetTrackLength(char, int) { return 0; }
