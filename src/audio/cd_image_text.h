// Reading the data-file names out of disc image descriptions (CUE sheets and
// cdrdao TOC files) and writing a TOC with other names. Pure text work.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zarbel::audio {

// The names of a CUE sheet's FILE entries, in order, as written (quoted or not).
std::vector<std::string> CueDataFiles(const std::string& cueText);

// A TOC text with every FILE / AUDIOFILE / DATAFILE name replaced.
struct TocRename {
  std::string text;
  std::vector<std::string> names;  // the distinct names found, in order of first use
};
// `newName(i)` gives the replacement for names[i]; it is written between
// quotes as it is, so it must not need escaping. Comments and other strings
// (CD-TEXT) are left alone.
TocRename RenameTocDataFiles(const std::string& tocText, const std::function<std::string(std::size_t)>& newName);

// `name` as seen from `folder` (names starting with '/' stay as they are).
std::string ResolveAgainst(const std::string& folder, const std::string& name);

}  // namespace zarbel::audio
