// SPDX-License-Identifier: GPL-3.0-or-later
// Which files the program plays, told by their names, and the playable files of a folder.
// Standard library and POSIX only.
#pragma once
#include <string>
#include <vector>

// Whether the name ends in the extension of a kind the program plays (in any letter
// case); CD audio track files (.cda) count only when `cd` is set.
bool IsPlayableName(const std::string& name, bool cd);

// The file dialog's filter that lists every kind the program plays:
// "All audio files|*.mp3;*.wav;...", with "*.cda" first when `cd` is set.
std::string EveryPlayableKindFilter(bool cd);

// Whether the path names a folder (a link to one included).
bool IsFolder(const std::string& path);

// Every playable file in the folder and its subfolders, full paths in name order (a
// subfolder's files where its name sorts among the folder's entries). Links to folders
// are not followed, so a link that points back up cannot loop; unreadable folders are
// skipped.
std::vector<std::string> PlayableFilesIn(const std::string& folder, bool cd);

// Adds what a path named by the user stands for to `tracks`: a folder its playable
// files, anything else the path itself.
void AppendNamedPath(const std::string& path, bool cd, std::vector<std::string>* tracks);

// Paths dropped together, sorted out: playlist files (.m3u, .m3u8, .pls) apart, every
// folder replaced by its playable files, any other name a track.
struct DroppedItems {
  std::vector<std::string> tracks;
  std::vector<std::string> playlists;
};
DroppedItems SortDropped(const std::vector<std::string>& paths, bool cd);
