// SPDX-License-Identifier: GPL-3.0-or-later
// One playable item of a playlist: a stream, a song or a CD track.
// GUI thread only.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/fmod_api.h"

namespace zarbel::audio {
struct EntryProbe;
}

class MySoundSource {
 public:
  // Now: opens the item at once. Later: a file is opened by OpenFrom with what a probe
  // of it found (zarbel::audio::ProbeEntry); until then the item is pending and acts as
  // unopened. CD tracks and web addresses always open at once (they read no file).
  // An item that does not open stays, unopened.
  enum class Opening : unsigned char { Now, Later };
  MySoundSource(const std::string& path, int listIndex, bool midiAsStream,
                Opening opening = Opening::Now);
  ~MySoundSource();
  MySoundSource(const MySoundSource&) = delete;
  MySoundSource& operator=(const MySoundSource&) = delete;

  // 0 started, 1 not. A stream starts `fromMs` into the item; songs and CD tracks at 0.
  // An item whose file could not be opened before (gone when the list was loaded, say) is
  // opened again first, so that a file that is back plays.
  int Play(int volume, long fromMs = 0);
  // Queues the item to follow `outgoing`, which plays, without a gap: it begins where
  // that one reaches frame `atFrame` (-1: its end), `fromFrame` into a stream (frames at
  // the mixing rate), at `volume` and its
  // level. It is opened and decoded ahead now; until it begins it holds a channel but does
  // not play, and Stop cancels it. 0 queued, 1 not (a CD track on either side, nothing
  // playing).
  int QueueAfter(MySoundSource& outgoing, int64_t atFrame, int volume, int64_t fromFrame);
  // The queued play has begun: the item is heard now.
  bool QueueBegun();
  // The level stage for this and later plays (1 leaves the item as it is).
  void SetLevel(float level);
  // The next play holds its first frame until SetLevel is called, for at most `ms` of
  // output; false (nothing held) for a CD track or an item that did not open.
  bool AwaitLevel(int ms);
  void Stop();
  // The item is heard: it plays, or its queued play has begun.
  bool IsPlaying();
  // The item holds a channel: it plays, or waits queued behind another.
  bool HasChannel();
  // The engine channel the item plays on; -1 for none.
  int PlayChannel() const;
  // Sets the playing item's volume; a volume equal to the last one set on the same play is
  // not sent again (the deck ticks ask on every tick).
  bool SetVolume(int volume);
  int GetTime();
  int GetLength();
  // How long the playing stream has gone without a sound, up to where it stands; -1 for
  // songs, CD tracks and an item that does not play.
  long QuietMs();
  bool IsCdTrack() const;
  int GetCdTrack() const;
  // "Artist - Title" from the tags, in the order the file gives them; empty without tags.
  std::string GetTagText();
  // Every tag field of a stream, by its upper-case name ("ARTIST", "TITLE", ...).
  std::vector<std::pair<std::string, std::string>> GetTags();
  const std::string& GetPath() const { return path; }
  bool Pending() const { return pending_; }
  bool MidiAsStream() const { return midiAsStream_; }
  // Opens a pending item from its probe's result; an item not pending is left alone.
  void OpenFrom(const zarbel::audio::EntryProbe& probe);

  std::string path;  // bytes, exactly as given
  FMUSIC_MODULE* song = nullptr;
  FSOUND_STREAM* stream = nullptr;
  int channel = -1;
  int listIndex;
  bool stopAfter = false;  // the mix ends after this entry (a mark kept in the playlist file)
  // Its playlist row's mark: none until the row is first marked (text alone, no
  // picture), then resting or playing.
  enum class RowMark : unsigned char { None, Resting, Playing };
  RowMark rowMark = RowMark::None;
  // Its file could not be played (gone, or not decodable): the automatic choice of the
  // next track passes it over until the file looks different from `unplayableStamp`.
  bool unplayable = false;
  long long unplayableStamp = 0;

 private:
  char Drive() const { return path.empty() ? '\0' : path[0]; }
  // Opens the file as a song or a stream; either stays null when it cannot be read.
  void Open();

  bool midiAsStream_;
  bool pending_ = false;
  int appliedVolume_ = -1;   // the last volume set since Play; -1: none
  int appliedChannel_ = -1;  // the channel it was set on
};
