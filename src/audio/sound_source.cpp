// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound_source.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "audio/entry_probe.h"
#include "audio/layer.h"
#include "rules/audio/sound_source_rules.h"
#include "rules/playlist/web_address.h"

namespace zarbel::audio {

// Turns a path into one playable item and passes each request to the matching engine calls: song,
// stream or CD drive. Open, or OpenFrom for an item left pending, sets at most one of the song and
// stream handles, and the other methods choose their branch by which one is set. A CD track also
// holds a stream but is told apart by its path, so the stream branches test for it first. Play or
// QueueAfter must come before calls that need a channel, and both reset the remembered volume that
// SetVolume uses to skip repeats.
bool HasExtension(const std::string& path, const char* extension) {
  const std::size_t n = std::strlen(extension);
  if (path.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(path[path.size() - n + i]);
    const auto b = static_cast<unsigned char>(extension[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

// Reads the two characters before a four-character extension: "Track07.cda" gives "07", so 7. Text
// that is not wholly a number, such as "k7" from "Track7.cda", gives 0, as does a path shorter
// than six characters.
int CdTrackNumberOf(const std::string& path) {
  if (path.size() < 6) return 0;
  const std::string digits = path.substr(path.size() - 6, 2);
  char* end = nullptr;
  const long number = std::strtol(digits.c_str(), &end, 10);
  if (end == digits.c_str() || *end != '\0') return 0;
  return static_cast<int>(number);
}

}  // namespace zarbel::audio

using zarbel::audio::HasExtension;

namespace {
// The library's stream buffer for a CD drive's stream.
constexpr int kCdStreamBufferMs = 2000;
}  // namespace

MySoundSource::MySoundSource(const std::string& p, int index, bool midiAsStream, Opening opening)
    : path(p), listIndex(index), midiAsStream_(midiAsStream) {
  if (IsWebAddress(path)) return;  // an address from a playlist: shown, never opened
  // A CD track passes this test even with Opening::Later, so it is never pending.
  if (opening == Opening::Later && !HasExtension(path, ".CDA")) {
    pending_ = true;
    return;
  }
  Open();
}

void MySoundSource::Open() {
  // A MIDI file opened as a stream has no second attempt as a song; if this fails, both handles
  // stay null.
  if (HasExtension(path, ".MID") && midiAsStream_) {
    stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  } else if (HasExtension(path, ".CDA")) {
    FSOUND_Stream_SetBufferSize(kCdStreamBufferMs);
    const std::string drive(1, Drive());
    stream = FSOUND_Stream_Open(drive.c_str(), FSOUND_NORMAL_NONBLOCKING, 0, 0);
  } else {
    // The song loader goes first and a stream is tried only when it refuses the file, which keeps
    // the two handles from both being set.
    song = FMUSIC_LoadSong(path.c_str());
    if (!song) stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  }
}

void MySoundSource::OpenFrom(const zarbel::audio::EntryProbe& probe) {
  if (!pending_) return;
  // Cleared even when the probe found neither kind, so a later Play may try Open itself.
  pending_ = false;
  using Opens = zarbel::audio::EntryProbe::Opens;
  if (probe.opens == Opens::Song) song = zarbel::audio::SongFromProbe(path, probe.kind);
  else if (probe.opens == Opens::Stream)
    stream = zarbel::audio::StreamFromProbe(path, probe.kind, probe.info);
}

MySoundSource::~MySoundSource() {
  // Playback ends before the handles it uses are freed.
  Stop();
  if (song) FMUSIC_FreeSong(song);
  if (stream) FSOUND_Stream_Close(stream);
}

int MySoundSource::Play(int volume, long fromMs) {
  // Forgets the previous play's volume, so the SetVolume below cannot take an equal value as
  // already sent.
  appliedVolume_ = -1;
  // A pending item is not opened here: it has no handle yet, so Play falls through to 1 until
  // OpenFrom has run.
  if (!song && !stream && !pending_ && !IsWebAddress(path)) Open();
  if (song) {
    FMUSIC_SetLooping(song, false);
    // A song that is already playing is not restarted and counts as not started.
    if (FMUSIC_IsPlaying(song)) return 1;
    if (!FMUSIC_PlaySong(song)) return 1;
    return SetVolume(volume) ? 0 : 1;
  }
  // The volume is not applied on this path; since the remembered one was reset, the next SetVolume
  // reaches the drive.
  if (stream && IsCdTrack()) return FSOUND_CD_Play(Drive(), GetCdTrack()) ? 0 : 1;
  if (stream) {
    // Only a later start moves the position: a seek made while stopped stays otherwise.
    if (fromMs > 0) FSOUND_Stream_SetTime(stream, static_cast<int>(fromMs));
    channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    if (channel == -1) return 1;
    if (!FSOUND_SetVolume(channel, volume)) return 1;
    return SetVolume(volume) ? 0 : 1;
  }
  return 1;
}

int MySoundSource::QueueAfter(MySoundSource& outgoing, int64_t atFrame, int volume,
                              int64_t fromFrame) {
  const int after = outgoing.PlayChannel();
  // Without a channel on the outgoing item there is nothing to follow, and an item cannot be
  // queued behind itself.
  if (IsCdTrack() || outgoing.IsCdTrack() || after == -1 || &outgoing == this) return 1;
  appliedVolume_ = -1;
  if (song) {
    // A song's channel is looked up through SongChannel when needed, so this field stays -1 for
    // songs.
    channel = -1;
    if (zarbel::audio::QueueSong(song, after, atFrame, volume) == -1) return 1;
  } else if (stream) {
    channel = zarbel::audio::QueueStream(stream, after, atFrame, fromFrame, volume);
    if (channel == -1) return 1;
  } else {
    return 1;
  }
  // The queue call already received the volume, so it is recorded as applied; a failed attempt
  // returns earlier and leaves -1.
  appliedVolume_ = volume;
  appliedChannel_ = channel;
  return 0;
}

bool MySoundSource::QueueBegun() {
  const int playing = PlayChannel();
  return playing != -1 && zarbel::audio::ChannelBegun(playing);
}

// For a stream this is the channel kept from its last start, which may have ended since;
// HasChannel tells whether it is still in use.
int MySoundSource::PlayChannel() const {
  if (IsCdTrack()) return -1;
  if (stream) return channel;
  if (song) return zarbel::audio::SongChannel(song);
  return -1;
}

void MySoundSource::SetLevel(float level) {
  if (stream && IsCdTrack()) zarbel::audio::SetCdLevel(Drive(), level);
  else if (stream) zarbel::audio::SetStreamLevel(stream, level);
  else if (song) zarbel::audio::SetSongLevel(song, level);
}

// A CD track fails the first test although it has a stream, and having no song it ends at false.
bool MySoundSource::AwaitLevel(int ms) {
  if (stream && !IsCdTrack()) zarbel::audio::AwaitStreamLevel(stream, ms);
  else if (song) zarbel::audio::AwaitSongLevel(song, ms);
  else return false;
  return true;
}

void MySoundSource::Stop() {
  if (IsCdTrack()) FSOUND_CD_Stop(Drive());
  // Tests HasChannel rather than IsPlaying, so that an item still waiting in the queue is
  // cancelled too.
  if (HasChannel()) {
    if (song) {
      FMUSIC_StopSong(song);
    } else if (stream) {
      FSOUND_Stream_Stop(stream);
      channel = -1;
    }
  }
}

bool MySoundSource::IsPlaying() {
  if (stream && IsCdTrack()) return !FSOUND_CD_GetPaused(Drive());
  // Both tests are needed: a queued item already holds a channel before it is heard.
  return HasChannel() && QueueBegun();
}

bool MySoundSource::HasChannel() {
  if (stream && IsCdTrack()) return !FSOUND_CD_GetPaused(Drive());
  if (stream) return FSOUND_IsPlaying(channel);
  if (song) return FMUSIC_IsPlaying(song);
  return false;
}

bool MySoundSource::SetVolume(int volume) {
  // The value, the channel and a live channel must all match to skip the call: 200 sent twice on
  // channel 3 goes out once, but again if the stream has moved to channel 4 or has ended.
  if (volume == appliedVolume_ && channel == appliedChannel_ && HasChannel()) return true;
  bool set = false;
  if (stream && IsCdTrack()) set = FSOUND_CD_SetVolume(Drive(), volume) == 1;
  else if (stream) set = channel != -1 && FSOUND_SetVolume(channel, volume);
  else if (song) set = FMUSIC_SetMasterVolume(song, volume);
  // A refused volume is remembered as -1, so the same value is tried again on the next call.
  appliedVolume_ = set ? volume : -1;
  appliedChannel_ = channel;
  return set;
}

int MySoundSource::GetTime() {
  if (stream && IsCdTrack()) return FSOUND_CD_GetTrackTime(Drive());
  if (stream) return FSOUND_Stream_GetTime(stream);
  if (song) return FMUSIC_GetTime(song);
  return 0;
}

// Songs report 0, the same as an unopened item, so 0 means the length is not known.
int MySoundSource::GetLength() {
  if (stream && IsCdTrack()) return FSOUND_CD_GetTrackLength(Drive(), GetCdTrack());
  if (stream) return FSOUND_Stream_GetLengthMs(stream);
  return 0;
}

long MySoundSource::QuietMs() {
  if (!stream || IsCdTrack()) return -1;
  return zarbel::audio::StreamQuietMs(stream);
}

// Judged by the path alone, so it holds even when the drive did not open; callers that need the
// drive's stream test for it as well.
bool MySoundSource::IsCdTrack() const { return HasExtension(path, ".CDA"); }

int MySoundSource::GetCdTrack() const { return stream ? zarbel::audio::CdTrackNumberOf(path) : 0; }

std::string MySoundSource::GetTagText() {
  // "Artist - Title" whatever order the format keeps its fields in (an M4A file lists
  // the title first); a field that occurs twice is shown twice.
  const std::vector<std::pair<std::string, std::string>> tags = GetTags();
  std::string result;
  for (const char* wanted : {"ARTIST", "TITLE"}) {
    for (const auto& [name, value] : tags) {
      if (name != wanted) continue;
      // The separator goes in only after earlier text, so a title without an artist has no leading
      // dash.
      if (!result.empty()) result += " - ";
      result += value;
    }
  }
  return result;
}

std::vector<std::pair<std::string, std::string>> MySoundSource::GetTags() {
  std::vector<std::pair<std::string, std::string>> tags;
  int count = 0;
  if (!stream || !FSOUND_Stream_GetNumTagFields(stream, &count)) return tags;
  for (int i = 0; i < count; ++i) {
    int type = 0;
    int length = 0;
    char* name = nullptr;
    void* value = nullptr;
    // A field that cannot be read, or lacks a name or value, is left out while the rest are still
    // collected.
    if (FSOUND_Stream_GetTagField(stream, i, &type, &name, &value, &length) && name && value)
      tags.emplace_back(name, static_cast<const char*>(value));
  }
  return tags;
}
