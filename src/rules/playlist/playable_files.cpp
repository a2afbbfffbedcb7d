// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/playable_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "rules/session/session_rules.h"

namespace fs = std::filesystem;

namespace {

// Streams (MP3, WAV, WMA, FLAC, Ogg Vorbis, Opus, AAC/M4A, AIFF), MIDI songs and tracker
// modules.
const char* const kKinds[] = {"mp3", "wav", "wma", "flac", "ogg", "oga",  "opus",
                              "m4a", "aac", "aif", "aiff", "mid", "midi", "rmi",
                              "mod", "s3m", "xm",  "it",   "mptm"};
// Kept out of kKinds because it counts only when the caller sets cd.
const char* const kCdKind = "cda";

// A dot in a folder name does not count: "/a.b/song" gives an empty extension, and so does a name
// ending in a dot. IsPlayableName turns both down.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = name.substr(dot + 1);
  // The inner cast is needed because std::tolower is undefined for negative char values, which
  // bytes of non-ASCII names can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

bool IsPlayableName(const std::string& name, bool cd) {
  const std::string extension = LowerExtension(name);
  if (extension.empty()) return false;
  if (cd && extension == kCdKind) return true;
  return std::any_of(std::begin(kKinds), std::end(kKinds),
                     [&extension](const char* kind) { return extension == kind; });
}

std::string EveryPlayableKindFilter(bool cd) {
  std::string patterns = cd ? std::string("*.") + kCdKind : "";
  for (const char* kind : kKinds) {
    // The test keeps the list from starting with ';' when cd is not set.
    if (!patterns.empty()) patterns += ';';
    patterns += std::string("*.") + kind;
  }
  return "All audio files|" + patterns;
}

bool IsFolder(const std::string& path) {
  // With an error code the check does not throw on a failing lookup; a missing or unreachable path
  // is simply no folder.
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

std::vector<std::string> PlayableFilesIn(const std::string& folder, bool cd) {
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  // The constructor and increment report failures through error. A folder that cannot be opened
  // gives an empty list, and a failure on the way ends the walk but keeps what was found before
  // it.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code kindError;
    // A link to a file counts as the file; a link to a folder is not entered.
    if (it->is_regular_file(kindError) && IsPlayableName(it->path().filename().string(), cd))
      found.push_back(it->path());
  }
  // Paths compare part by part: "a/x" sorts before "a b/x" as "a" does before "a b".
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (const fs::path& path : found) paths.push_back(path.string());
  return paths;
}

// Appends after what tracks already holds; the pointer must not be null. A path that does not
// exist is no folder and is added as it is, while a folder without playable files adds nothing.
void AppendNamedPath(const std::string& path, bool cd, std::vector<std::string>* tracks) {
  if (!IsFolder(path)) {
    tracks->push_back(path);
    return;
  }
  for (std::string& file : PlayableFilesIn(path, cd)) tracks->push_back(std::move(file));
}

DroppedItems SortDropped(const std::vector<std::string>& paths, bool cd) {
  DroppedItems items;
  for (const std::string& path : paths) {
    // The folder test comes first, so a folder named "old.m3u" is searched for tracks and not
    // listed as a playlist. Both lists keep the order of the dropped paths.
    if (!IsFolder(path) && ClassifyArgument(path) == ArgumentKind::Playlist)
      items.playlists.push_back(path);
    else AppendNamedPath(path, cd, &items.tracks);
  }
  return items;
}
