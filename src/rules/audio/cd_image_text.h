// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the data-file names out of disc image descriptions (CUE sheets and
// cdrdao TOC files) and writing a TOC with other names. Pure text work.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zarbel::audio {

// A CUE sheet's FILE entry: the name as written (quoted or not) and the type
// in upper case ("BINARY", "MOTOROLA", "WAVE", ...; empty when not given).
struct CueFile {
  std::string name;
  std::string type;
  bool operator==(const CueFile& o) const { return name == o.name && type == o.type; }
};
std::vector<CueFile> CueDataFiles(const std::string& cueText);

// A TOC text with every FILE / AUDIOFILE / DATAFILE name replaced.
struct TocRename {
  std::string text;
  std::vector<std::string> names;  // the distinct names found, in order of first use
  // For each TRACK in order, the first data file it names (empty if none).
  std::vector<std::string> trackFiles;
};
// `newName(i)` gives the replacement for names[i]; it is written between
// quotes as it is, so it must not need escaping. Comments and other strings
// (CD-TEXT) are left alone.
TocRename RenameTocDataFiles(const std::string& tocText,
                             const std::function<std::string(std::size_t)>& newName);

// `name` as seen from `folder` (names starting with '/' stay as they are).
std::string ResolveAgainst(const std::string& folder, const std::string& name);

}  // namespace zarbel::audio
