/*
 * Stateless rules that bound stored numbers, classify arguments and build the title and menu
 * texts.
 */
#include "app/session_rules.h"

#include <algorithm>
#include <cctype>

long StoredCoordinate(long value) { return value < 1 ? 50 : value; }

int RecentCountToRead(long storedCount) {
  constexpr long kMaxRecent = 10;
  // Clamping while still a long keeps a huge count from wrapping in the cast: -3 gives 0, 5000
  // gives 10.
  return static_cast<int>(std::clamp(storedCount, 0L, kMaxRecent));
}

ArgumentKind ClassifyArgument(const std::string& arg, char sep) {
  static const char kExtension[] = ".m3u";
  constexpr size_t kLength = sizeof kExtension - 1;
  if (arg.size() < kLength) return ArgumentKind::Track;
  for (size_t i = 0; i < kLength; ++i) {
    // Without the unsigned cast, a non-ASCII byte could reach tolower as a negative value, which
    // is undefined.
    const auto c = static_cast<unsigned char>(arg[arg.size() - kLength + i]);
    if (std::tolower(c) != kExtension[i]) return ArgumentKind::Track;
  }
  return DirectoryOf(arg, sep).empty() ? ArgumentKind::Skipped : ArgumentKind::Playlist;
}

std::string WindowTitle(const std::string& playlistFile, bool modified, char sep) {
  std::string title = "Zarbel - Zarbel";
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
    // In a wxWidgets menu label a single & marks a mnemonic and a tab starts the accelerator, so
    // "R&B" becomes "R&&B".
    if (c == '&') label += "&&";
    else if (c == '\t') label += ' ';
    else label += c;
  }
  return label;
}
