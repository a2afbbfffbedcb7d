// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/pls.h"

#include <cctype>
#include <utility>

namespace {

// Gathers the numbered file values of a PLS text in a map and turns them into entries at the end.
// Feed passes bytes to lines_, which calls OnLine for the lines; OnLine follows the section
// headings and stores values in files_. Finish then builds entries_ in the map's ascending order.
// ReadPls runs the whole sequence on text held in one piece.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// n of a "File<n>" key; false for any other key. Nine digits at most keep it far from
// overflow; no playlist comes near that many entries.
bool FileNumber(std::string_view key, unsigned long* n) {
  // The bounds leave one to nine digits after "file". "File12" gives 12, and "File01" and "File1"
  // share the number 1.
  if (key.size() < 5 || key.size() > 13 || !EqualsNoCase(key.substr(0, 4), "file")) return false;
  *n = 0;
  for (char c : key.substr(4)) {
    if (c < '0' || c > '9') return false;
    *n = *n * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

}  // namespace

PlsReader::PlsReader(std::string playlistPath, char sep, std::size_t maxLine, FileExists exists)
    : directory_(DirectoryOf(playlistPath, sep)),
      sep_(sep),
      exists_(std::move(exists)),
      lines_([this](std::string_view line) { OnLine(line); }, maxLine) {}

void PlsReader::OnLine(std::string_view raw) {
  const std::string_view line = Trimmed(raw);
  if (line.empty() || line[0] == ';' || line[0] == '#') return;
  if (line[0] == '[') {
    // Any other heading switches collecting off until a "[playlist]" heading comes again.
    inPlaylistSection_ = EqualsNoCase(line, "[playlist]");
    return;
  }
  // Only the first '=' divides the line, so "File1=/a=b.mp3" keeps "/a=b.mp3" as its value.
  const std::size_t equals = line.find('=');
  if (!inPlaylistSection_ || equals == std::string_view::npos) return;
  unsigned long n;
  if (!FileNumber(Trimmed(line.substr(0, equals)), &n)) return;
  const std::string_view value = Trimmed(line.substr(equals + 1));
  if (value.empty()) {
    // An empty value takes back an earlier one: "File2=" after "File2=/a.mp3" leaves no entry 2.
    files_.erase(n);
  } else {
    // The value is only a view into the line, so it is copied to last until Finish.
    files_[n] = std::string(value);
  }
}

void PlsReader::Finish() {
  // Comes first because it may still hand a last line to OnLine, which has to be in files_ before
  // the loop.
  lines_.Finish();
  // Clearing makes a repeated Finish rebuild the list instead of doubling it.
  entries_.clear();
  for (const auto& [n, value] : files_) {
    entries_.push_back({ReadPathLine(value, directory_, sep_, exists_), false});
  }
}

std::vector<PlaylistEntry> ReadPls(std::string_view text, const std::string& playlistPath, char sep,
                                   const FileExists& exists) {
  PlsReader reader(playlistPath, sep, 16383, exists);
  reader.Feed(text);
  reader.Finish();
  return reader.Entries();
}
