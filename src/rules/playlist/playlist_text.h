// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist file's text of any kind the program reads: M3U (its own and others'), PLS
// or XSPF. The kind is told by the text, not the file name: after an optional byte-order
// mark and blank space, PLS starts with "[playlist]" (any letter case) and XSPF with '<';
// everything else is read as M3U. Pure.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/m3u.h"
#include "rules/playlist/path_line.h"
#include "rules/playlist/playlist_entry.h"
#include "rules/playlist/pls.h"
#include "rules/playlist/xspf.h"

enum class PlaylistFormat { Unknown, M3u, Pls, Xspf };

// The kind of text that starts with these bytes; Unknown while they are too few to tell.
// `complete` says that nothing follows them.
PlaylistFormat SniffPlaylistFormat(std::string_view start, bool complete);

class PlaylistTextReader {
 public:
  PlaylistTextReader(std::string playlistPath, FileExists exists);

  void Feed(std::string_view bytes);
  void Finish();

  // After Finish: the kind read, the entries, and whether the file may become the
  // current playlist file: it gave an entry, or it is an empty playlist as the program
  // saves one. Anything else would be lost by the next save.
  PlaylistFormat Format() const { return format_; }
  const std::vector<PlaylistEntry>& Entries() const;
  bool Adoptable() const;
  // Whether the text is a playlist at all: PLS; XSPF with a <playlist> root; M3U with its
  // "#EXTM3U" header, or without one only in a file named ".m3u" or ".m3u8" (any letter
  // case). A CUE sheet, a text file or an XML file of another kind is none: it gives no
  // entries.
  bool Recognised() const;

 private:
  void Start(PlaylistFormat format);

  std::string playlistPath_;
  FileExists exists_;
  std::string head_;  // bytes held until the kind is known
  PlaylistFormat format_ = PlaylistFormat::Unknown;
  std::unique_ptr<M3uReader> m3u_;
  std::unique_ptr<PlsReader> pls_;
  std::unique_ptr<XspfReader> xspf_;
};
