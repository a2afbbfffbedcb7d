// SPDX-License-Identifier: GPL-3.0-or-later
// The extended M3U text that holds both playlists, and M3U text written by other
// programs or by hand. Pure functions on bytes: names are written and read back byte for
// byte, whatever their encoding.
//
// As written: "#EXTM3U", then for each entry an "#EXTINF:<seconds>,<full path> (L)" or
// "... (R)" line and the path relative to the playlist file's folder. Left and right
// entries alternate (L0 R0 L1 R1 ...) until the shorter list runs out. An entry after which
// the mix ends has the comment line "#ZARBEL-STOPAFTER" before its "#EXTINF:" line; other
// players skip it as a comment.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/path_helpers.h"
#include "rules/playlist/path_line.h"
#include "rules/playlist/playlist_entry.h"
#include "rules/playlist/text_lines.h"

// One track as the writer sees it.
struct M3uTrack {
  std::string path;  // full path
  long lengthMs = 0;
  bool stopAfter = false;
};

// The comment line that marks the next entry as the one the mix ends after.
constexpr std::string_view kStopAfterLine = "#ZARBEL-STOPAFTER";

// The whole file for two playlists saved at playlistPath; every line ends in a single LF.
// Lengths are written in whole seconds, truncated toward zero. A path that holds a line
// feed or a carriage return cannot be written as one line: callers leave it out
// (SplitUnwritable).
std::string WriteM3u(const std::vector<M3uTrack>& left, const std::vector<M3uTrack>& right,
                     const std::string& playlistPath, char sep = kPathSeparator);

// Whether the text is exactly what WriteM3u writes for some playlists saved at
// playlistPath, so that writing it again loses nothing: "#EXTM3U", then only pairs of an
// "#EXTINF:<seconds>,<full path> (L)" or "... (R)" line and the line that leads back to
// that full path, each pair perhaps after a stop-after line, every line ending in a single
// LF; no byte-order mark, carriage return, blank line, other comment or directive. Text another
// program or a person wrote almost never has this form (a player's "#EXTINF:" line carries a title,
// not the full path of the next line); a file that has it holds nothing the program would not write
// back.
bool IsOwnM3uText(std::string_view text, const std::string& playlistPath,
                  char sep = kPathSeparator);

using M3uEntry = PlaylistEntry;

// Lines longer than this are taken in pieces, each piece counting as a line. It is far
// above the longest path the system accepts (4 095 bytes) together with its "#EXTINF:"
// line, so every line the writer produces is read whole.
constexpr std::size_t kM3uMaxLine = 16383;

// Reads the text as it arrives, in chunks of any size; lines as TextLines splits them
// (LF, CR or CR LF; a UTF-8 byte-order mark skipped).
//
// - "#EXTM3U" (any letter case) is the header; it is optional.
// - "#EXTINF:" (any letter case) opens an entry: a right-deck one when its last three
//   characters are "(R)". Its path is the next line that does not start with '#';
//   other '#' lines in between (comments, other players' directives) are skipped. A
//   second "#EXTINF:" line before the path replaces the first.
// - The stop-after line (any letter case) marks the next entry read.
// - Any other line that does not start with '#' and is not blank is a left-deck entry.
// - The program's own pairs are read byte for byte: when the path line, resolved as the
//   program writes it, gives the full path that the "#EXTINF:" line carries before its
//   " (L)" or " (R)", that is the entry, whatever the line holds (even a leading '#').
// - Other path lines are read by ReadPathLine (addresses, drive letters, backslashes,
//   code page 1252).
// - A text without a header that holds a NUL byte is no playlist: it gives no entries.
class M3uReader {
 public:
  explicit M3uReader(std::string playlistPath, char sep = kPathSeparator,
                     std::size_t maxLine = kM3uMaxLine, FileExists exists = {});
  M3uReader(const M3uReader&) = delete;  // its line splitter calls back into it
  M3uReader& operator=(const M3uReader&) = delete;

  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  // The end of the text: a last line without a line end still counts.
  void Finish() { lines_.Finish(); }

  bool SawHeader() const { return sawHeader_; }
  // The header and nothing else but blank lines: an empty playlist as the program saves it.
  bool HeaderOnly() const { return sawHeader_ && !sawOtherLine_; }
  const std::vector<M3uEntry>& Entries() const { return entries_; }

 private:
  struct Info {
    bool rightDeck = false;
    std::optional<std::string> fullPath;  // as the program writes it into the line
  };

  void OnLine(std::string_view line);
  void OnInfoLine(std::string_view line);
  void AddEntry(const std::string& line, bool rightDeck);

  std::string directory_;
  char sep_;
  FileExists exists_;
  TextLines lines_;
  bool sawHeader_ = false;
  bool sawOtherLine_ = false;
  bool binary_ = false;
  std::optional<Info> pending_;
  bool stopAfter_ = false;  // the next entry has the stop-after mark
  std::vector<M3uEntry> entries_;
};

// All of a text at once.
std::vector<M3uEntry> ReadM3u(std::string_view text, const std::string& playlistPath,
                              char sep = kPathSeparator, std::size_t maxLine = kM3uMaxLine,
                              const FileExists& exists = {});
