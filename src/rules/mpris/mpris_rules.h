// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of desktop control that need neither the toolkit nor D-Bus: the playback
// status, a track's metadata, seeking, and what changed between two states.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "rules/mpris/player_control.h"

// "Playing" while a deck plays, "Paused" when the decks are held by a pause, else "Stopped".
std::string PlaybackStatusOf(bool anyDeckPlays, bool paused);

// What is known of a track: its path (bytes), length, tags (upper-case names) and
// the count of its start, which makes its track id.
struct TrackFacts {
  std::string path;
  long lengthMs = 0;
  std::vector<std::pair<std::string, std::string>> tags;
  unsigned long start = 0;
  bool cdTrack = false;
};

// The title is the TITLE tag, else the file name without folder and extension; artist
// and album are the ARTIST and ALBUM tags; the URL is the file URI of an absolute path.
TrackMetadata MetadataOf(const TrackFacts& facts);

// A file URI of an absolute path: bytes outside the unreserved set and "/" are
// percent-encoded. A relative path gets no URI (empty).
std::string FileUri(const std::string& path);

// Where a relative seek lands: position + offset, at least 0. -1 when it lands at or
// past the end of a track of known length (the caller moves to the next track).
long long SeekTargetUs(long long positionUs, long long offsetUs, long long lengthUs);

// An absolute position is taken only for the current track and inside it.
bool AcceptsPosition(const TrackMetadata& track, const std::string& trackId, long long positionUs);

// The master volume slider's value for a desktop volume (clamped to 0..1, rounded).
int SliderValueOfVolume(double volume, int sliderMax);

// The names of the player properties that differ between two states, in a fixed order.
std::vector<std::string> ChangedProperties(const PlayerState& before, const PlayerState& after);
