// SPDX-License-Identifier: GPL-3.0-or-later
// XSPF playlists ("XML shareable playlist format") as several players write them:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <playlist version="1" xmlns="http://xspf.org/ns/0/">
//     <trackList>
//       <track>
//         <location>file:///music/a%20b.mp3</location>
//         <title>Song</title><creator>Artist</creator><duration>215000</duration>
//       </track>
//     </trackList>
//   </playlist>
// A small reader of this one shape of XML, no general XML parser. Pure.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/path_helpers.h"
#include "rules/playlist/path_line.h"
#include "rules/playlist/playlist_entry.h"

struct XspfTrack {
  std::string location;  // the first <location>, entities decoded, blanks trimmed
  std::string title;
  std::string creator;
  long durationMs = -1;  // -1: not given or not a number
};

// The tracks of an XSPF text: every <track> of the <trackList> of a root <playlist>
// element (a namespace prefix on any name is allowed). Comments, processing
// instructions, a DOCTYPE, CDATA sections and the five named and all numeric character
// references are understood; other elements and attributes are skipped. A track without
// a location is dropped. `isXspf` is set when the root element is a <playlist>.
std::vector<XspfTrack> ReadXspfTracks(std::string_view text, bool* isXspf);

// The entry a track's location stands for: a file URL gives its local path, any other
// address is kept as written, and a relative reference (percent-escapes decoded) is read
// against the playlist's folder as ReadPathLine reads a path line.
std::string XspfEntryPath(const std::string& location, const std::string& directory, char sep,
                          const FileExists& exists);

// Collects the text as it arrives; the entries are read at Finish. Text past `maxBytes`
// is not kept and makes the file give nothing.
class XspfReader {
 public:
  XspfReader(std::string playlistPath, char sep, std::size_t maxBytes, FileExists exists);

  void Feed(std::string_view bytes);
  void Finish();

  bool IsXspf() const { return isXspf_; }
  const std::vector<PlaylistEntry>& Entries() const { return entries_; }

 private:
  std::string directory_;
  char sep_;
  std::size_t maxBytes_;
  FileExists exists_;
  std::string text_;
  bool tooLong_ = false;
  bool isXspf_ = false;
  std::vector<PlaylistEntry> entries_;
};
