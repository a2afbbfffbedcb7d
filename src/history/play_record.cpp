// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/play_record.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace history {

namespace {

std::tm LocalTm(WallClock::time_point when) {
  const std::time_t t = WallClock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// to_chars ignores the process's locale, so the decimal point stays a point. It writes no
// terminating null, hence the string ends at result.ptr.
std::string Fixed(double value, int decimals) {
  char buffer[48];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

const HistoryRow& HeaderRow() {
  // Same order as Column, because RowOf places its fields by those enumerators.
  static const HistoryRow header = {"start",           "end",      "deck",   "started", "ended",
                                    "seconds heard",   "path",     "artist", "title",   "length",
                                    "loudness (LUFS)", "gain (dB)"};
  return header;
}

std::string IsoLocalTime(WallClock::time_point when) {
  const std::tm tm = LocalTm(when);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  const int offset = static_cast<int>(tm.tm_gmtoff / 60) % (24 * 60);  // minutes east of UTC
  // The sign is printed apart from the digits: -12600 s gives -210 minutes, magnitude 210,
  // "-03:30". Dividing the negative offset would put a minus in both parts and lose it from the
  // hours of -00:30.
  const int magnitude = offset < 0 ? -offset : offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return std::string(text) + zone;
}

std::string LocalDay(WallClock::time_point when) {
  const std::tm tm = LocalTm(when);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

std::string SecondsText(long ms) { return Fixed(static_cast<double>(ms) / 1000.0, 1); }

std::optional<double> ParseNumber(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto result = std::from_chars(first, last, value);
  // The whole text must be the number: empty text, "183.4 s" and a leading space or plus give
  // nullopt. from_chars accepts "inf" and "nan", so isfinite turns them away.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

HistoryRow RowOf(const PlayRecord& r) {
  HistoryRow row(kColumnCount);
  row[kStart] = IsoLocalTime(r.start);
  row[kEnd] = IsoLocalTime(r.end);
  row[kDeck] = r.deck;
  row[kStarted] = r.started;
  row[kEnded] = r.ended;
  row[kHeard] = SecondsText(r.heardMs);
  row[kPath] = r.path;
  row[kArtist] = r.artist;
  row[kTitle] = r.title;
  row[kLength] = SecondsText(r.lengthMs);
  // An unmeasured track leaves the field empty, distinct from a measured "0.0".
  row[kLoudness] = r.loudnessLufs ? Fixed(*r.loudnessLufs, 1) : std::string();
  // With the note appended, ParseNumber rejects the field unless the note is cut off first.
  row[kGain] = Fixed(r.gainDb, 2) + (r.glided ? kGlidedNote : "");
  return row;
}

}  // namespace history
