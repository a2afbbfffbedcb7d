// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/kept_playlists.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "rules/playlist/save_rules.h"

namespace {

// Turns both playlists and their state into text and back. FormatKeptPlaylists puts the state
// lines between the fixed start and the entries from WriteM3u; ParseKeptPlaylists checks that
// start, lets ReadM3u take the entries from the whole text, then goes through the state lines
// itself. Both need the same statePath, because the entries' path lines are relative to its
// folder.
constexpr std::string_view kStart = "#EXTM3U\n#ZARBEL-KEPT:1\n";
constexpr std::string_view kFile = "#ZARBEL-FILE:";
constexpr std::string_view kFileId = "#ZARBEL-FILE-ID:";
constexpr std::string_view kModified = "#ZARBEL-MODIFIED:1";
constexpr std::string_view kSelected = "#ZARBEL-SELECTED:";

// Each number brings its own leading comma, as in "#ZARBEL-SELECTED:L,0,3"; the parser therefore
// skips the deck letter and one comma, two characters past the prefix.
std::string Rows(char deck, const std::vector<int>& rows) {
  std::string out(kSelected);
  out += deck;
  for (int row : rows) out += "," + std::to_string(row);
  return out + "\n";
}

// Decimal numbers separated by commas; false when anything else is there.
bool Numbers(std::string_view text, std::vector<long long>* out) {
  // Empty text succeeds and adds no numbers.
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    // The largest long long has 19 digits, so a longer piece cannot be one this format writes.
    if (piece.empty() || piece.size() > 19) return false;
    long long value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      // Tested before multiplying, as signed overflow is undefined. After 922337203685477580, a 7
      // still fits and an 8 is refused.
      if (value > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return false;
      value = value * 10 + (c - '0');
    }
    out->push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // A comma at the end, as in "3,", promises a number that is not there.
    if (text.empty()) return false;
  }
  return true;
}

// Compares before narrowing to int, so a huge number is dropped rather than wrapped. With a count
// of 3, row 2 stays and row 3 goes. Numbers takes no minus sign, so there is no lower bound to
// test.
void KeepRows(const std::vector<long long>& numbers, std::size_t count, std::vector<int>* rows) {
  for (long long n : numbers)
    if (n < static_cast<long long>(count)) rows->push_back(static_cast<int>(n));
}

// A playlist file is kept by its full path: a relative one would name another file once
// the program starts from another folder.
bool IsKeptFileName(const std::string& file) {
  return !file.empty() && file[0] == '/' && WritableAsM3uLine(file);
}

}  // namespace

std::string KeptPlaylistsFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is ignored, and the home folder is used instead.
  if (state && state[0] == '/') return std::string(state) + "/zarbel/playlists";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/state/zarbel/playlists";
}

std::string FormatKeptPlaylists(const KeptPlaylists& kept, const std::string& statePath) {
  std::vector<M3uTrack> left = kept.left;
  std::vector<M3uTrack> right = kept.right;
  // Done on copies, so that comparing sizes below shows whether an entry was left out.
  SplitUnwritable(left);
  SplitUnwritable(right);
  std::string out(kStart);
  // The identity and the modified mark describe this file, so they are written only under its
  // name.
  if (IsKeptFileName(kept.playlistFile)) {
    out += std::string(kFile) + kept.playlistFile + "\n";
    if (const auto& id = kept.fileIdentity) {
      out += std::string(kFileId) + std::to_string(id->device) + "," + std::to_string(id->inode) +
             "," + std::to_string(id->size) + "," + std::to_string(id->mtimeNs) + "\n";
    }
    if (kept.modified) out += std::string(kModified) + "\n";
  }
  // Rows are kept only while every entry was written: otherwise their numbers shift.
  if (left.size() == kept.left.size() && right.size() == kept.right.size()) {
    if (!kept.selectedLeft.empty()) out += Rows('L', kept.selectedLeft);
    if (!kept.selectedRight.empty()) out += Rows('R', kept.selectedRight);
  }
  // The entries as a playlist file beside the state file would hold them.
  out += WriteM3u(left, right, statePath).substr(std::strlen("#EXTM3U\n"));
  return out;
}

std::optional<KeptPlaylists> ParseKeptPlaylists(std::string_view text,
                                                const std::string& statePath) {
  // The match is exact: a byte-order mark or CR LF line ends at the start give nullopt.
  if (text.substr(0, kStart.size()) != kStart) return std::nullopt;
  KeptPlaylists kept;
  // Read before the state lines, since selected rows are checked against each deck's number of
  // entries.
  kept.entries = ReadM3u(text, statePath);
  std::size_t leftCount = 0;
  for (const PlaylistEntry& e : kept.entries) leftCount += e.rightDeck ? 0 : 1;
  const std::size_t rightCount = kept.entries.size() - leftCount;

  std::size_t at = kStart.size();
  // Stops at the first line without the 8-character prefix, normally the first "#EXTINF:". A
  // stop-after line ahead of it shares the prefix, fits no branch and is passed over.
  while (at < text.size() && text.compare(at, 8, "#ZARBEL-") == 0) {
    std::size_t end = text.find('\n', at);
    // A last line without LF runs to the end of the text; `at` then lies past the end and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    std::vector<long long> numbers;
    if (line.substr(0, kFile.size()) == kFile) {
      const std::string file(line.substr(kFile.size()));
      if (IsKeptFileName(file)) kept.playlistFile = file;
    } else if (line.substr(0, kFileId.size()) == kFileId) {
      // Anything but four valid numbers leaves the identity unset.
      if (Numbers(line.substr(kFileId.size()), &numbers) && numbers.size() == 4) {
        kept.fileIdentity =
            FileIdentity{static_cast<unsigned long long>(numbers[0]),
                         static_cast<unsigned long long>(numbers[1]), numbers[2], numbers[3]};
      }
    } else if (line == kModified) {
      kept.modified = true;
    } else if (line.substr(0, kSelected.size() + 2) == std::string(kSelected) + "L," &&
               Numbers(line.substr(kSelected.size() + 2), &numbers)) {
      KeepRows(numbers, leftCount, &kept.selectedLeft);
    } else if (line.substr(0, kSelected.size() + 2) == std::string(kSelected) + "R," &&
               Numbers(line.substr(kSelected.size() + 2), &numbers)) {
      KeepRows(numbers, rightCount, &kept.selectedRight);
    }
  }
  // Without a playlist file there is nothing the playlists could differ from.
  if (kept.playlistFile.empty()) {
    kept.modified = false;
    kept.fileIdentity.reset();
  }
  return kept;
}
