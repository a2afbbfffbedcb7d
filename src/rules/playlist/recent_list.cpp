// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/recent_list.h"

#include <algorithm>

namespace {
// Keeps a most-recent-first list: PushRecent looks for the path with SameRecentPath, which folds
// case byte by byte through AsciiLower, and then either moves the match to the front or inserts.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameRecentPath(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

void PushRecent(std::vector<std::string>& list, const std::string& path, std::size_t limit) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const std::string& entry) {
    return SameRecentPath(entry, path);
  });
  if (found != list.end()) {
    // Entries ahead of the match slide down one place: with A, B, C and a match at C the list
    // becomes C, A, B. The length stays the same, so limit is not applied.
    std::rotate(list.begin(), found, found + 1);
    list.front() = path;
    return;
  }
  list.insert(list.begin(), path);
  if (list.size() > limit) list.resize(limit);
}
