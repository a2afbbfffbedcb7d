// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/session/session_rules.h"

#include <algorithm>
#include <cctype>

// Small independent rules that share no state: two bring stored numbers into range, one sorts
// arguments into kinds by their ending, and two build display text.
long StoredCoordinate(long value) { return value < 1 ? 50 : value; }

int RecentCountToRead(long storedCount) {
  constexpr long kMaxRecent = 10;
  return static_cast<int>(std::clamp(storedCount, 0L, kMaxRecent));
}

ArgumentKind ClassifyArgument(const std::string& arg, char sep) {
  // Five characters are enough, as the longest extensions tested, ".m3u8" and ".xspf", have five.
  // Shorter arguments are taken whole.
  std::string lower = arg.substr(arg.size() > 5 ? arg.size() - 5 : 0);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto endsWith = [&lower](const std::string& extension) {
    // The size test comes first because the subtraction below would wrap for a text shorter than
    // the extension.
    return lower.size() >= extension.size() &&
           lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0;
  };
  if (!endsWith(".m3u") && !endsWith(".m3u8") && !endsWith(".pls") && !endsWith(".xspf"))
    return ArgumentKind::Track;
  return DirectoryOf(arg, sep).empty() ? ArgumentKind::Skipped : ArgumentKind::Playlist;
}

std::string WindowTitle(const std::string& playlistFile, bool modified, char sep) {
  std::string title = "Zarbel - Zarbel";
  // Without a file name the modified flag has no effect. A changed "a.m3u" adds " - [a.m3u *]".
  if (!playlistFile.empty()) {
    title += " - [" + FileNameOf(playlistFile, sep);
    if (modified) title += " *";
    title += "]";
  }
  return title;
}

std::string RecentMenuLabel(const std::string& path) {
  if (path.empty()) return " ";
  std::string label;
  for (char c : path) {
    // "R&B" becomes "R&&B", which a menu shows with a single '&'.
    if (c == '&') label += "&&";
    else if (c == '\t') label += ' ';
    else label += c;
  }
  return label;
}
