// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/save_rules.h"

#include <algorithm>
#include <cctype>

namespace {

// Position of the extension's dot in the file-name part, or npos.
std::size_t ExtensionDot(const std::string& path) {
  // The dot must lie after the first character of the name. In "/a.b/c" the last dot is at 2 and
  // the name starts at 5, so there is no extension; in ".party" both are at 0, with the same
  // result.
  const std::size_t sep = path.rfind(kPathSeparator);
  const std::size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

bool HasPlsExtension(const std::string& path) {
  const std::size_t dot = ExtensionDot(path);
  // The length test counts the dot: "x.pls" has size 5 and its dot at 1, which leaves 4.
  if (dot == std::string::npos || path.size() - dot != 4) return false;
  std::string extension = path.substr(dot);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".pls";
}

std::string M3uSaveName(const std::string& chosen) {
  if (chosen.empty()) return chosen;
  if (HasPlsExtension(chosen)) {
    // HasPlsExtension has just succeeded, so the dot cannot be npos here.
    const std::size_t dot = ExtensionDot(chosen);
    return chosen.substr(0, dot) + ".m3u";
  }
  return ExtensionDot(chosen) == std::string::npos ? chosen + ".m3u" : chosen;
}

std::string M3uNameBeside(const std::string& path,
                          const std::function<bool(const std::string&)>& taken) {
  const std::size_t dot = ExtensionDot(path);
  const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  const std::string plain = stem + ".m3u";
  // The path itself is ruled out before taken is asked, so an .m3u source is not offered its own
  // name.
  if (plain != path && !taken(plain)) return plain;
  std::string name = stem + "-zarbel.m3u";
  // A bound keeps a folder that answers "taken" for everything from looping for ever.
  for (int n = 2; n < 10000 && (name == path || taken(name)); ++n) {
    name = stem + "-zarbel-" + std::to_string(n) + ".m3u";
  }
  return name;
}

bool WritableAsM3uLine(const std::string& path) {
  return path.find_first_of("\r\n") == std::string::npos;
}

std::vector<M3uTrack> SplitUnwritable(std::vector<M3uTrack>& tracks) {
  std::vector<M3uTrack> unwritable;
  // The stable form keeps both groups in their original order. The unwritable tail is copied out
  // before erase destroys it.
  auto firstOut = std::stable_partition(
      tracks.begin(), tracks.end(), [](const M3uTrack& t) { return WritableAsM3uLine(t.path); });
  unwritable.assign(firstOut, tracks.end());
  tracks.erase(firstOut, tracks.end());
  return unwritable;
}
