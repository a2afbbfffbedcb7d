// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/path_helpers.h"

#include <algorithm>

// Takes paths apart and joins them purely as text, without asking the disk whether anything
// exists. MakeRelativePath writes a path as seen from a folder, with a leading ".." for each level
// to climb, and ResolveRelativePath undoes this by dropping one component of the folder for each.
std::string FileNameOf(const std::string& path, char sep) {
  const auto pos = path.rfind(sep);
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string DirectoryOf(const std::string& path, char sep) {
  const auto pos = path.rfind(sep);
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string ResolveRelativePath(const std::string& dir, const std::string& relative, char sep) {
  if (dir.empty() || relative.empty()) return {};
  const std::string up = std::string("..") + sep;
  std::string d = dir;
  std::string r = relative;
  // Only leading steps are taken: "/m/lists" with "../a.mp3" gives "/m/a.mp3", while a ".."
  // further inside stays in the text.
  while (r.compare(0, up.size(), up) == 0) {
    r.erase(0, up.size());
    const auto pos = d.rfind(sep);
    if (pos == std::string::npos) return {};
    d.erase(pos);
  }
  return d + sep + r;
}

std::string MakeRelativePath(const std::string& file, const std::string& dir, char sep) {
  if (file.empty() || dir.empty()) return {};
  const size_t limit = std::min(file.size(), dir.size());
  size_t n = 0;
  while (n < limit && file[n] == dir[n]) ++n;
  // The separator test keeps "/m/ab" from passing as a folder of "/m/abc".
  if (n == dir.size() && n < file.size() && file[n] == sep) return file.substr(n + 1);
  // The match may end inside a name, so it is cut back to its last separator: "/m/ab/x" seen from
  // "/m/ac" shares "/m/" and gives "../ab/x".
  const auto lastSep = file.rfind(sep, n == 0 ? 0 : n - 1);
  n = (n == 0 || lastSep == std::string::npos) ? 0 : lastSep + 1;
  if (n == 0) return file;
  const std::string rest = dir.substr(n);
  // The last component has no separator after it, hence the extra one.
  const auto levels = 1 + std::count(rest.begin(), rest.end(), sep);
  std::string result;
  for (long i = 0; i < levels; ++i) result += std::string("..") + sep;
  return result + file.substr(n);
}

bool IsAbsolutePathLine(const std::string& line, char sep) {
  if (sep == '/') return !line.empty() && line[0] == '/';
  return line.size() >= 2 && line[1] == ':';
}
