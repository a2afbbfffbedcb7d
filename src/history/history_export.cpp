// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_export.h"

#include <cmath>
#include <string_view>

#include "history/csv.h"

namespace history {

namespace {

std::string ShownName(const HistoryRow& row) {
  const std::string& artist = row[kArtist];
  const std::string& title = row[kTitle];
  if (!artist.empty() && !title.empty()) return artist + " - " + title;
  // At most one of the two is filled here, so joining them gives that one.
  if (!artist.empty() || !title.empty()) return artist + title;
  const std::string& path = row[kPath];
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  return path.substr(path.find_last_of('/') + 1);
}

// An #EXTINF line is one line: a line end in a tag becomes a space.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// A spreadsheet takes a cell that begins with one of these for a formula: a tag or a
// file name that does is written after a quote mark, which shows it as text.
std::string AsText(std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
    text.insert(0, 1, '\'');
  return text;
}

}  // namespace

std::string ExportCsv(const std::vector<HistoryRow>& rows) {
  std::string out = CsvLine(HeaderRow());
  for (HistoryRow row : rows) {
    for (const Column text : {kPath, kArtist, kTitle}) row[text] = AsText(std::move(row[text]));
    out += CsvLine(row);
  }
  return out;
}

std::string ExportM3u8(const std::vector<HistoryRow>& rows) {
  std::string out = "#EXTM3U\n";
  for (const HistoryRow& row : rows) {
    const std::string& path = row[kPath];
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) continue;
    const std::optional<double> length = ParseNumber(row[kLength]);
    // A missing, zero or negative length gives -1; 215.5 gives 216.
    const long seconds = length && *length > 0 ? std::lround(*length) : -1;
    out += "#EXTINF:" + std::to_string(seconds) + "," + OneLine(ShownName(row)) + "\n";
    out += path + "\n";
  }
  return out;
}

}  // namespace history
