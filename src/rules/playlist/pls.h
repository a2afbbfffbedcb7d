// SPDX-License-Identifier: GPL-3.0-or-later
// PLS playlists as other players write them:
//   [playlist]
//   File1=/music/a.mp3
//   Title1=A
//   Length1=215
//   NumberOfEntries=1
//   Version=2
// Pure functions on bytes.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/path_helpers.h"
#include "rules/playlist/path_line.h"
#include "rules/playlist/playlist_entry.h"
#include "rules/playlist/text_lines.h"

// Reads the text as it arrives, in chunks of any size; lines as TextLines splits them.
// Keys are matched without regard to letter case and may come in any order; blanks
// around keys and values are dropped. Every "File<n>" value (n a decimal number) in the
// "[playlist]" section, or before any section, is an entry of the left deck, in the
// order of n; a number given twice keeps its last value. Path values are read by
// ReadPathLine against the playlist's folder. Titles, lengths, NumberOfEntries (often
// wrong) and everything else are not needed.
class PlsReader {
 public:
  explicit PlsReader(std::string playlistPath, char sep = kPathSeparator,
                     std::size_t maxLine = 16383, FileExists exists = {});
  PlsReader(const PlsReader&) = delete;  // its line splitter calls back into it
  PlsReader& operator=(const PlsReader&) = delete;

  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  void Finish();

  // The entries; complete after Finish.
  const std::vector<PlaylistEntry>& Entries() const { return entries_; }

 private:
  void OnLine(std::string_view line);

  std::string directory_;
  char sep_;
  FileExists exists_;
  TextLines lines_;
  bool inPlaylistSection_ = true;  // keys before any section count
  std::map<unsigned long, std::string> files_;
  std::vector<PlaylistEntry> entries_;
};

std::vector<PlaylistEntry> ReadPls(std::string_view text, const std::string& playlistPath,
                                   char sep = kPathSeparator, const FileExists& exists = {});
