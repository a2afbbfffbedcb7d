// SPDX-License-Identifier: GPL-3.0-or-later
// What desktop control (media keys, sound menus, remotes) may ask of the player, and
// what it is shown. No toolkit, no D-Bus: the main window implements it, the D-Bus
// service calls it. Every call comes on the GUI thread.
#pragma once
#include <string>

// The leading deck's track as desktop control shows it.
struct TrackMetadata {
  std::string trackId;               // a D-Bus object path, new for every start of a track
  long long lengthUs = 0;            // 0: unknown
  std::string title, artist, album;  // artist and album empty when not tagged
  std::string url;                   // file URI; empty for a CD track

  bool operator==(const TrackMetadata& o) const {
    return trackId == o.trackId && lengthUs == o.lengthUs && title == o.title &&
           artist == o.artist && album == o.album && url == o.url;
  }
  bool operator!=(const TrackMetadata& o) const { return !(*this == o); }
};

// Everything desktop control is told about, but the position (asked for when wanted).
struct PlayerState {
  std::string status = "Stopped";  // "Playing", "Paused" or "Stopped"
  bool hasTrack = false;
  TrackMetadata track;
  double volume = 1.0;  // the master volume, 0..1
  bool canGoNext = false, canGoPrevious = false, canPlay = false, canPause = false, canSeek = false;
};

class PlayerControl {
 public:
  virtual ~PlayerControl() = default;

  virtual PlayerState State() = 0;
  virtual long long PositionUs() = 0;  // of the leading deck's track

  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void PlayPause() = 0;
  virtual void Stop() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  // Both return the new position for the Seeked signal, or -1 when nothing moved.
  virtual long long SeekBy(long long offsetUs) = 0;
  virtual long long SetPosition(const std::string& trackId, long long positionUs) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual void Raise() = 0;
  virtual void Quit() = 0;
};
