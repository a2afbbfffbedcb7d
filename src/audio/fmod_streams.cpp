// SPDX-License-Identifier: GPL-3.0-or-later
// The library interface: start-up, streams, channels and the master volume.
// GUI thread only (see fmod_api.h).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "audio/engine.h"
#include "audio/entry_probe.h"
#include "audio/layer.h"

using zarbel::audio::Engine;

namespace {
// Turns the library's stream and channel calls into calls on the one Engine object, which holds
// the settings and the set of live handles. A stream is opened by probing a file or by naming a
// drive letter, and the engine keeps it. Playing, queueing or seeking replaces the voice in its
// handle, and stopping drops it. The position is read from that voice, or from startMs when there
// is none. Functions given a stream ask the engine whether it is known before reading it, so null
// and closed handles are refused; channel functions pass the number straight on.
constexpr float kVersion = 3.75f;

bool ExistsAndIsNoFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A stream opened on a drive letter stands for the CD in that drive.
FSOUND_STREAM* OpenDriveStream(char letter) {
  const std::string device = zarbel::audio::CdDeviceFor(letter);
  if (!ExistsAndIsNoFolder(device)) return nullptr;
  auto stream = std::make_unique<FSOUND_STREAM>();
  // The path holds the letter, not the device, and info stays empty, so such a stream has no tags.
  // Play, SetTime and QueueStream refuse it.
  stream->path = std::string(1, letter);
  stream->cdDrive = true;
  return Engine::Get().Keep(std::move(stream));
}
}  // namespace

float FSOUND_GetVersion() {
  // A version of 0 means none was set, and kVersion is reported instead.
  const float version = Engine::Get().version;
  return version != 0 ? version : kVersion;
}

bool FSOUND_SetBufferSize(int ms) {
  if (ms <= 0 || Engine::Get().Running()) return false;
  Engine::Get().bufferMs = ms;
  return true;
}

// Output, driver and mixer choices are SDL's own; these keep the program's calls.
int FSOUND_GetOutput() { return 0; }
bool FSOUND_SetOutput(int) { return !Engine::Get().Running(); }
int FSOUND_GetDriver() { return 0; }
bool FSOUND_SetDriver(int) { return !Engine::Get().Running(); }
int FSOUND_GetMixer() { return 0; }
bool FSOUND_SetMixer(int) { return !Engine::Get().Running(); }

bool FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned) {
  (void)mixrate;  // the mixer always runs at 44 100 Hz with 128 channels
  (void)maxsoftwarechannels;
  return Engine::Get().Init();
}

void FSOUND_Close() { Engine::Get().Close(); }

bool FSOUND_Stream_SetBufferSize(int ms) {
  if (ms <= 0) return false;
  Engine::Get().streamBufferMs = ms;
  return true;
}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned, int, int) {
  if (!name || !*name) return nullptr;
  if (std::strlen(name) == 1) {
    // One character is a drive letter or nothing, never a file name. The cast is needed because
    // isalpha is undefined for negative char values.
    return std::isalpha(static_cast<unsigned char>(name[0])) ? OpenDriveStream(name[0]) : nullptr;
  }
  std::optional<zarbel::audio::ProbedItem> item = zarbel::audio::ProbeStreamItem(name);
  if (!item) return nullptr;
  return zarbel::audio::StreamFromProbe(name, item->kind, std::move(item->info));
}

namespace zarbel::audio {
FSOUND_STREAM* StreamFromProbe(const std::string& path, ItemKind kind, ItemInfo info) {
  auto stream = std::make_unique<FSOUND_STREAM>();
  stream->path = path;
  stream->kind = kind;
  stream->info = std::move(info);
  // Shrinking may move the fields, so it happens before FSOUND_Stream_GetTagField can hand out
  // pointers into them.
  stream->info.tags.shrink_to_fit();
  return Engine::Get().Keep(std::move(stream));
}
}  // namespace zarbel::audio

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
  Engine& engine = Engine::Get();
  // Only FSOUND_FREE is accepted: a specific channel number gives -1 and leaves a playing stream
  // alone.
  if (!engine.Known(stream) || stream->cdDrive || channel != FSOUND_FREE) return -1;
  // A stream plays on one channel: playing it again moves it to a new one.
  engine.Stop(stream->channel);
  // Each play starts at full volume, 255; unlike a song, the stream stores no volume of its own.
  stream->channel = engine.Start(zarbel::audio::FactoryFor(stream->kind, stream->path),
                                 stream->startMs, 255, &stream->voice);
  if (stream->level != 1.0f) engine.SetLevel(stream->channel, stream->level);
  // Follows SetLevel, since the next SetLevel ends the hold and the stored level must not be the
  // one that does.
  engine.AwaitLevel(stream->channel, stream->awaitLevelMs);
  stream->awaitLevelMs = 0;
  // The start position serves one play: after a SetTime to 30000 while stopped, this Play begins
  // at 30 s and the next one at 0.
  stream->startMs = 0;
  return stream->channel;
}

bool FSOUND_Stream_Stop(FSOUND_STREAM* stream) {
  Engine& engine = Engine::Get();
  if (!engine.Known(stream)) return false;
  engine.Stop(stream->channel);
  stream->voice.reset();
  stream->startMs = 0;
  return true;
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
  Engine& engine = Engine::Get();
  if (!engine.Known(stream)) return false;
  engine.Stop(stream->channel);
  engine.Free(stream);
  return true;
}

int FSOUND_Stream_GetTime(FSOUND_STREAM* stream) {
  if (!Engine::Get().Known(stream)) return 0;
  // With no voice the pending start is the position, so a SetTime made while stopped is read back
  // at once.
  return static_cast<int>(stream->voice ? Engine::TimeMs(*stream->voice) : stream->startMs);
}

namespace zarbel::audio {
long StreamQuietMs(FSOUND_STREAM* stream) {
  Engine& engine = Engine::Get();
  // -1 means there is nothing to measure, as distinct from 0 ms of quiet in a playing stream.
  if (!engine.Known(stream) || !stream->voice || !engine.IsPlaying(stream->channel)) return -1;
  return Engine::QuietMs(*stream->voice);
}
}  // namespace zarbel::audio

int FSOUND_Stream_GetLengthMs(FSOUND_STREAM* stream) {
  return Engine::Get().Known(stream) ? static_cast<int>(stream->info.lengthMs) : 0;
}

bool FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
  Engine& engine = Engine::Get();
  if (!engine.Known(stream) || stream->cdDrive || ms < 0) return false;
  if (engine.IsPlaying(stream->channel)) {
    std::shared_ptr<zarbel::audio::Voice> voice = engine.Seek(stream->channel, ms);
    if (!voice) return false;
    // Seek gives the channel a new voice; with the old one kept here, GetTime would go on reading
    // the replaced voice.
    stream->voice = std::move(voice);
    return true;
  }
  stream->voice.reset();  // not playing: the next Play begins there
  stream->startMs = ms;
  return true;
}

bool FSOUND_Stream_GetNumTagFields(FSOUND_STREAM* stream, int* num) {
  if (!Engine::Get().Known(stream) || !num) return false;
  *num = static_cast<int>(stream->info.tags.size());
  return true;
}

bool FSOUND_Stream_GetTagField(FSOUND_STREAM* stream, int index, int* type, char** name,
                               void** value, int* length) {
  // With 3 tags the valid indices are 0 to 2. Any of the four out pointers may be null and is then
  // skipped.
  if (!Engine::Get().Known(stream) || index < 0 ||
      index >= static_cast<int>(stream->info.tags.size())) {
    return false;
  }
  zarbel::audio::TagField& tag = stream->info.tags[static_cast<std::size_t>(index)];
  if (type) *type = 0;
  if (name) *name = tag.name.data();
  if (value) *value = tag.value.data();
  if (length) *length = static_cast<int>(tag.value.size());
  return true;
}

namespace zarbel::audio {
void SetStreamLevel(FSOUND_STREAM* stream, float level) {
  Engine& engine = Engine::Get();
  if (!engine.Known(stream)) return;
  stream->level = level;
  if (engine.IsPlaying(stream->channel)) engine.SetLevel(stream->channel, level);
}

int QueueStream(FSOUND_STREAM* stream, int after, int64_t atFrame, int64_t fromFrame, int volume) {
  Engine& engine = Engine::Get();
  if (!engine.Known(stream) || stream->cdDrive) return -1;
  engine.Stop(stream->channel);
  // A negative fromFrame becomes 0. The volume is passed on as given, without the clamp QueueSong
  // applies.
  stream->channel =
      engine.Queue(FactoryFor(stream->kind, stream->path), std::max<int64_t>(0, fromFrame), volume,
                   after, atFrame, &stream->voice);
  if (stream->level != 1.0f) engine.SetLevel(stream->channel, stream->level);
  // A queued stream starts at fromFrame and uses no hold, so both one-time values are cleared;
  // left set, they would act on a later Play.
  stream->awaitLevelMs = 0;
  stream->startMs = 0;
  return stream->channel;
}

bool ChannelBegun(int channel) { return Engine::Get().Begun(channel); }
LevelReading TakeChannelLevel(int channel) { return Engine::Get().TakeLevel(channel); }
LevelReading TakeProgramLevel() { return Engine::Get().TakeProgramLevel(); }

void AwaitStreamLevel(FSOUND_STREAM* stream, int ms) {
  // Only stored here; the next FSOUND_Stream_Play hands it to the engine.
  if (Engine::Get().Known(stream)) stream->awaitLevelMs = ms;
}
}  // namespace zarbel::audio

bool FSOUND_SetVolume(int channel, int volume) { return Engine::Get().SetVolume(channel, volume); }
bool FSOUND_IsPlaying(int channel) { return Engine::Get().IsPlaying(channel); }
bool FSOUND_SetPaused(int channel, bool paused) { return Engine::Get().SetPaused(channel, paused); }
bool FSOUND_GetPaused(int channel) { return Engine::Get().GetPaused(channel); }
int FSOUND_GetVolume(int channel) { return Engine::Get().GetVolume(channel); }
void FSOUND_SetSFXMasterVolume(int volume) { Engine::Get().SetMasterVolume(volume); }
