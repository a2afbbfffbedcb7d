// Reading a playlist file from the disk, and telling whether a file holds a kind of
// playlist the program must not write over. No toolkit.
#pragma once
#include <string>
#include <vector>

#include "playlist/playlist_entry.h"
#include "playlist/playlist_text.h"

struct PlaylistFileText {
  int error = 0;            // errno when the file could not be opened or read, else 0
  bool notRegular = false;  // a folder, pipe or device: not read
  PlaylistFormat format = PlaylistFormat::Unknown;
  std::vector<PlaylistEntry> entries;
  bool adoptable = false;  // see PlaylistTextReader::Adoptable
};

// Reads the playlist at a full path. Only a regular file is read (a pipe or a device
// would never end); entry paths are checked against the disk as ReadPathLine describes.
PlaylistFileText ReadPlaylistFileText(const std::string& path);

// Whether saving M3U text at `path` would overwrite a playlist of another kind: the name
// ends in ".pls" (any letter case) or the file holds PLS text.
bool HoldsOtherPlaylistKind(const std::string& path);

// Whether anything exists at the path.
bool PathExists(const std::string& path);
