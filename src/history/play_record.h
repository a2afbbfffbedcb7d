// SPDX-License-Identifier: GPL-3.0-or-later
// One finished play of a track as the history keeps it, and the row of text it becomes in
// a day's history file. No toolkit, no sound engine.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace history {

using WallClock = std::chrono::system_clock;

struct PlayRecord {
  WallClock::time_point start;
  WallClock::time_point end;
  std::string deck;     // "left" or "right"
  std::string started;  // "by hand", "automatic", "fade now", "desktop control"
  std::string ended;    // "to its end", "hand-over", "stopped", "failed: <reason>"
  long heardMs = 0;
  std::string path;  // bytes, as the playlist holds it
  std::string artist;
  std::string title;
  long lengthMs = 0;
  std::optional<double> loudnessLufs;  // none while the track was not measured
  double gainDb = 0;
  bool glided = false;  // it was heard at another gain first and glided to this one
};

// The columns of a history file, in order; the header line names them so.
enum Column {
  kStart,
  kEnd,
  kDeck,
  kStarted,
  kEnded,
  kHeard,
  kPath,
  kArtist,
  kTitle,
  kLength,
  kLoudness,
  kGain,
  kColumnCount
};

// Follows the gain of a play that glided to it: "-11.28 (glided)".
inline constexpr const char* kGlidedNote = " (glided)";

// A record as text: one field per column.
using HistoryRow = std::vector<std::string>;

const HistoryRow& HeaderRow();

// "2026-12-17T21:04:05+01:00": the local time with its offset from UTC.
std::string IsoLocalTime(WallClock::time_point when);
// "2026-12-17": the local day, which names the file a play starting then goes into.
std::string LocalDay(WallClock::time_point when);

HistoryRow RowOf(const PlayRecord& record);

// Seconds with tenths, "183.4", whatever the process's locale; and back, nullopt when the
// text is no number.
std::string SecondsText(long ms);
std::optional<double> ParseNumber(const std::string& text);

}  // namespace history
