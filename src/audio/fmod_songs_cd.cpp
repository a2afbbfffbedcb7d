// SPDX-License-Identifier: GPL-3.0-or-later
// The library interface: songs (MIDI, tracker modules) and CD tracks, played
// once through the same mixer as streams. GUI thread only (see fmod_api.h).
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "audio/engine.h"
#include "audio/entry_probe.h"
#include "audio/layer.h"

using zarbel::audio::Engine;

namespace {

// Plays songs and CD tracks as voices on the engine's channels and remembers, per song handle or
// drive letter, the channel number, voice, volume and level. A play or queue call first stops the
// old channel, then starts a new voice from a decoder factory and applies the stored level. The
// volume and level setters store their value for later plays and also pass it on when the channel
// is playing. Song calls check the handle with the engine first, so a null or freed one is
// refused; drive calls create their record on first use.
char Upper(char letter) {
  return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// One drive's playback state. Volume and level outlast a track, so the next one starts with them.
struct CdDrive {
  int channel = -1;
  std::shared_ptr<zarbel::audio::Voice> voice;
  int volume = 255;
  float level = 1.0f;
  std::map<std::pair<std::string, int>, long> lengths;  // by device and track, once probed
};

// Drive state lives as long as the process; a closed engine simply refuses the
// old channels.
std::map<char, CdDrive>& Drives() {
  static std::map<char, CdDrive> drives;
  return drives;
}

// Upper and lower case share one record: 'd' and 'D' both give Drives()['D'], made with the
// defaults if it is not there yet.
CdDrive& DriveOf(char letter) { return Drives()[Upper(letter)]; }

}  // namespace

namespace zarbel::audio {
void MapCdDrive(char letter, const std::string& deviceOrImage) {
  Engine::Get().cdDrives[Upper(letter)] = deviceOrImage;
}

void SetSongLevel(FMUSIC_MODULE* song, float level) {
  Engine& engine = Engine::Get();
  if (!engine.Known(song)) return;
  song->level = level;
  if (engine.IsPlaying(song->channel)) engine.SetLevel(song->channel, level);
}

void AwaitSongLevel(FMUSIC_MODULE* song, int ms) {
  // The wait serves one play: FMUSIC_PlaySong uses and clears it, while QueueSong clears it
  // unused.
  if (Engine::Get().Known(song)) song->awaitLevelMs = ms;
}

int QueueSong(FMUSIC_MODULE* song, int after, int64_t atFrame, int volume) {
  Engine& engine = Engine::Get();
  if (!engine.Known(song)) return -1;
  engine.Stop(song->channel);
  // Clamped and kept, so 300 becomes 255 and a later FMUSIC_PlaySong starts at that volume too.
  song->volume = std::clamp(volume, 0, 255);
  song->channel = engine.Queue(FactoryFor(song->kind, song->path), 0, song->volume, after, atFrame,
                               &song->voice);
  // A factor of 1 leaves the sound unchanged, so no command is needed for it.
  if (song->level != 1.0f) engine.SetLevel(song->channel, song->level);
  song->awaitLevelMs = 0;
  return song->channel;
}

int SongChannel(FMUSIC_MODULE* song) { return Engine::Get().Known(song) ? song->channel : -1; }

void SetCdLevel(char drive, float level) {
  CdDrive& cd = DriveOf(drive);
  cd.level = level;
  if (Engine::Get().IsPlaying(cd.channel)) Engine::Get().SetLevel(cd.channel, level);
}

// A mapping wins without a check that its target exists. Otherwise /dev/cdrom is used when stat
// finds it, and /dev/sr0 is returned unchecked.
std::string CdDeviceFor(char letter) {
  const auto& mapped = Engine::Get().cdDrives;
  const auto found = mapped.find(Upper(letter));
  if (found != mapped.end()) return found->second;
  struct stat info {};
  return ::stat("/dev/cdrom", &info) == 0 ? "/dev/cdrom" : "/dev/sr0";
}
}  // namespace zarbel::audio

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
  if (!name) return nullptr;
  std::optional<zarbel::audio::ItemKind> kind = zarbel::audio::ProbeSongItem(name);
  if (!kind) return nullptr;
  return zarbel::audio::SongFromProbe(name, *kind);
}

namespace zarbel::audio {
FMUSIC_MODULE* SongFromProbe(const std::string& path, ItemKind kind) {
  auto song = std::make_unique<FMUSIC_MODULE>();
  song->path = path;
  song->kind = kind;
  return Engine::Get().Keep(std::move(song));
}
}  // namespace zarbel::audio

// Songs always play once; looping is accepted and not done.
bool FMUSIC_SetLooping(FMUSIC_MODULE* mod, bool) { return Engine::Get().Known(mod); }

bool FMUSIC_PlaySong(FMUSIC_MODULE* mod) {
  Engine& engine = Engine::Get();
  if (!engine.Known(mod)) return false;
  engine.Stop(mod->channel);
  mod->channel =
      engine.Start(zarbel::audio::FactoryFor(mod->kind, mod->path), 0, mod->volume, &mod->voice);
  if (mod->level != 1.0f) engine.SetLevel(mod->channel, mod->level);
  // Comes after SetLevel because the hold lasts until the channel's next SetLevel: the other way
  // round, the stored level would end the wait at once.
  engine.AwaitLevel(mod->channel, mod->awaitLevelMs);
  mod->awaitLevelMs = 0;
  return mod->channel >= 0;
}

bool FMUSIC_IsPlaying(FMUSIC_MODULE* mod) {
  return Engine::Get().Known(mod) && Engine::Get().IsPlaying(mod->channel);
}

bool FMUSIC_StopSong(FMUSIC_MODULE* mod) {
  if (!Engine::Get().Known(mod)) return false;
  Engine::Get().Stop(mod->channel);
  // Without a voice FMUSIC_GetTime returns 0. A song that ran out by itself keeps its voice, and
  // its time is still read from there.
  mod->voice.reset();
  return true;
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* mod) {
  Engine& engine = Engine::Get();
  if (!engine.Known(mod)) return false;
  // Stopped first, while the handle can still be read for its channel number.
  engine.Stop(mod->channel);
  engine.Free(mod);
  return true;
}

bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume) {
  Engine& engine = Engine::Get();
  // A volume out of range is refused here, not clamped as in QueueSong.
  if (!engine.Known(mod) || volume < 0 || volume > 255) return false;
  mod->volume = volume;
  if (engine.IsPlaying(mod->channel)) engine.SetVolume(mod->channel, volume);
  return true;
}

int FMUSIC_GetTime(FMUSIC_MODULE* mod) {
  if (!Engine::Get().Known(mod) || !mod->voice) return 0;
  return static_cast<int>(Engine::TimeMs(*mod->voice));
}

bool FSOUND_CD_Play(char drive, int track) {
  if (track < 1) return false;
  Engine& engine = Engine::Get();
  CdDrive& cd = DriveOf(drive);
  engine.Stop(cd.channel);
  const std::string device = zarbel::audio::CdDeviceFor(drive);
  // The factory holds its own copies of device and track, since the decoder thread may run it
  // after this call has returned.
  cd.channel = engine.Start([device, track] { return zarbel::audio::OpenCdTrack(device, track); },
                            0, cd.volume, &cd.voice);
  if (cd.level != 1.0f) engine.SetLevel(cd.channel, cd.level);
  return cd.channel >= 0;
}

bool FSOUND_CD_Stop(char drive) {
  CdDrive& cd = DriveOf(drive);
  Engine::Get().Stop(cd.channel);
  cd.voice.reset();
  return true;
}

// A drive that is not playing counts as paused, so a track that has ended or
// never started does not look as if it still played.
bool FSOUND_CD_GetPaused(char drive) { return !Engine::Get().IsPlaying(DriveOf(drive).channel); }

int FSOUND_CD_GetTrackTime(char drive) {
  const CdDrive& cd = DriveOf(drive);
  return cd.voice ? static_cast<int>(Engine::TimeMs(*cd.voice)) : 0;
}

signed char FSOUND_CD_SetVolume(char drive, int volume) {
  if (volume < 0 || volume > 255) return 0;
  CdDrive& cd = DriveOf(drive);
  cd.volume = volume;
  if (Engine::Get().IsPlaying(cd.channel)) Engine::Get().SetVolume(cd.channel, volume);
  return 1;
}

int FSOUND_CD_GetTrackLength(char drive, int track) {
  if (track < 1) return 0;
  CdDrive& cd = DriveOf(drive);
  // The key holds the device, not the letter, so once MapCdDrive points the drive elsewhere, the
  // old device's lengths are not given for the new one.
  const auto key = std::make_pair(zarbel::audio::CdDeviceFor(drive), track);
  auto found = cd.lengths.find(key);
  if (found == cd.lengths.end()) {
    std::optional<zarbel::audio::ItemInfo> info = zarbel::audio::ProbeCdTrack(key.first, track);
    // An unreadable drive is asked again next time: the disc may be in by then.
    if (!info) return 0;
    found = cd.lengths.emplace(key, info->lengthMs).first;
  }
  return static_cast<int>(found->second);
}
