// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/m3u.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Writes two track lists as M3U text, checks whether a text has exactly that form, and reads it or
// looser M3U back. The writer names each track twice, by full path in the info line and by a path
// line; the reader recognises its own pairs when the second resolves to the first, and leaves
// other lines to ReadPathLine. Fed bytes are cut into lines that reach OnLine, and Finish must
// follow the last chunk before the entries are complete. IsOwnM3uText rebuilds path lines with the
// writer's PathLineOf, so the two stay in step.
constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kInfo = "#EXTINF:";
constexpr std::string_view kRightMark = "(R)";

// Only `text` is raised to upper case, so `prefix` must be in capitals.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The line that names a track's file. A relative line must lead back to the track. Where
// it would not, the full path is written: a doubled separator right after the folder
// ("dir//a.mp3" gives "/a.mp3", which reads as absolute) or a ".." right after it
// ("dir/../a.mp3" gives "../a.mp3").
std::string PathLineOf(const std::string& path, const std::string& directory, char sep) {
  std::string line = MakeRelativePath(path, directory, sep);
  if (ResolvePathLine(line, directory, sep) != path) line = path;
  return line;
}

void AppendTrack(std::string& out, const M3uTrack& track, const char* mark,
                 const std::string& directory, char sep) {
  // Comes before the info line because the reader gives the mark to the next entry it completes.
  if (track.stopAfter) {
    out += kStopAfterLine;
    out += '\n';
  }
  out += kInfo;
  out += std::to_string(track.lengthMs / 1000);  // integer division truncates toward zero
  out += ',';
  out += track.path;
  out += mark;
  out += '\n';
  out += PathLineOf(track.path, directory, sep);
  out += '\n';
}

}  // namespace

std::string WriteM3u(const std::vector<M3uTrack>& left, const std::vector<M3uTrack>& right,
                     const std::string& playlistPath, char sep) {
  const std::string directory = DirectoryOf(playlistPath, sep);
  std::string out(kHeader);
  out += '\n';
  const size_t rows = std::max(left.size(), right.size());
  for (size_t i = 0; i < rows; ++i) {
    // Lists of three and one tracks give L0 R0 L1 L2.
    if (i < left.size()) AppendTrack(out, left[i], " (L)", directory, sep);
    if (i < right.size()) AppendTrack(out, right[i], " (R)", directory, sep);
  }
  return out;
}

bool IsOwnM3uText(std::string_view text, const std::string& playlistPath, char sep) {
  const std::string directory = DirectoryOf(playlistPath, sep);
  if (text.substr(0, kHeader.size() + 1) != std::string(kHeader) + "\n") return false;
  text.remove_prefix(kHeader.size() + 1);
  if (text.find('\r') != std::string_view::npos) return false;
  while (!text.empty()) {
    const std::string stopAfter = std::string(kStopAfterLine) + "\n";
    // One such line at most: a second would be taken for the info line and fail its prefix test.
    if (text.substr(0, stopAfter.size()) == stopAfter) text.remove_prefix(stopAfter.size());
    const std::size_t infoEnd = text.find('\n');
    if (infoEnd == std::string_view::npos) return false;
    const std::size_t pathEnd = text.find('\n', infoEnd + 1);
    if (pathEnd == std::string_view::npos) return false;
    std::string_view info = text.substr(0, infoEnd);
    const std::string_view line = text.substr(infoEnd + 1, pathEnd - infoEnd - 1);
    text.remove_prefix(pathEnd + 1);

    if (info.substr(0, kInfo.size()) != kInfo) return false;
    info.remove_prefix(kInfo.size());
    // Steps over a minus sign, which a negative length brings. For "-1,/a.mp3 (L)", `first` is 1
    // and `digits` stops at 2, on the comma.
    std::size_t digits = info.substr(0, 1) == "-" ? 1 : 0;
    const std::size_t first = digits;
    while (digits < info.size() && info[digits] >= '0' && info[digits] <= '9') ++digits;
    if (digits == first || digits >= info.size() || info[digits] != ',') return false;
    info.remove_prefix(digits + 1);
    if (!EndsWith(info, " (L)") && !EndsWith(info, " (R)")) return false;
    // Cuts the four characters of the deck mark; commas inside the path remain, as only the one
    // after the seconds was removed.
    const std::string fullPath(info.substr(0, info.size() - 4));
    // A full path where the writer would put a relative one also gives false.
    if (line != PathLineOf(fullPath, directory, sep)) return false;
  }
  return true;
}

// The callback uses members declared after `lines_`, so it must not run during construction.
M3uReader::M3uReader(std::string playlistPath, char sep, std::size_t maxLine, FileExists exists)
    : directory_(DirectoryOf(playlistPath, sep)),
      sep_(sep),
      exists_(std::move(exists)),
      lines_([this](std::string_view line) { OnLine(line); }, maxLine) {}

void M3uReader::OnLine(std::string_view line) {
  if (binary_) return;
  // A NUL byte after the header is let through; before it, the entries read so far are dropped and
  // later lines ignored.
  if (!sawHeader_ && line.find('\0') != std::string_view::npos) {
    binary_ = true;  // bytes of some other kind of file
    entries_.clear();
    pending_.reset();
    return;
  }
  // Must come before the '#' tests: a track "#1.mp3" beside the playlist has a path line that
  // would otherwise pass for a comment.
  if (pending_ && pending_->fullPath &&
      ResolvePathLine(std::string(line), directory_, sep_) == *pending_->fullPath) {
    entries_.push_back({*pending_->fullPath, pending_->rightDeck, stopAfter_});
    stopAfter_ = false;
    pending_.reset();
    sawOtherLine_ = true;
    return;
  }
  if (StartsWithNoCase(line, kHeader)) {
    sawHeader_ = true;
    return;
  }
  if (!line.empty() && line[0] == '#') {
    sawOtherLine_ = true;
    if (StartsWithNoCase(line, kInfo)) OnInfoLine(line);
    // The length must match too, so a longer comment that starts the same sets no mark.
    if (line.size() == kStopAfterLine.size() && StartsWithNoCase(line, kStopAfterLine))
      stopAfter_ = true;
    return;
  }
  // After an info line even a line of spaces is taken as the path; without one it is skipped.
  if (pending_) {
    AddEntry(std::string(line), pending_->rightDeck);
    pending_.reset();
  } else if (line.find_first_not_of(" \t") != std::string_view::npos) {
    AddEntry(std::string(line), false);
  }
  // For HeaderOnly, a line of spaces counts as content but an empty one does not.
  if (!line.empty()) sawOtherLine_ = true;
}

void M3uReader::OnInfoLine(std::string_view line) {
  Info info;
  // "(R)" without a space before it is enough for the deck; the full path below needs the space as
  // well.
  info.rightDeck = EndsWith(line, kRightMark);
  // The program writes "#EXTINF:<seconds>,<full path> (L)" or "... (R)".
  const std::size_t comma = line.find(',');
  // The first comma ends the seconds, so "#EXTINF:187,/m/a, b.mp3 (L)" gives "/m/a, b.mp3".
  if (comma != std::string_view::npos && (EndsWith(line, " (L)") || EndsWith(line, " (R)"))) {
    const std::string_view title = line.substr(comma + 1);
    if (title.size() >= 4) info.fullPath = std::string(title.substr(0, title.size() - 4));
  }
  pending_ = std::move(info);
}

void M3uReader::AddEntry(const std::string& line, bool rightDeck) {
  // The entry takes the stop-after mark, which is then cleared so that it does not pass to the
  // next one.
  entries_.push_back({ReadPathLine(line, directory_, sep_, exists_), rightDeck, stopAfter_});
  stopAfter_ = false;
}

std::vector<M3uEntry> ReadM3u(std::string_view text, const std::string& playlistPath, char sep,
                              std::size_t maxLine, const FileExists& exists) {
  M3uReader reader(playlistPath, sep, maxLine, exists);
  reader.Feed(text);
  reader.Finish();
  return reader.Entries();
}
