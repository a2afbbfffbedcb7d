// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a playlist file from the disk, and telling whether a file holds text the
// program must not write over. No toolkit.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "rules/playlist/file_identity.h"
#include "rules/playlist/playlist_entry.h"
#include "rules/playlist/playlist_text.h"

struct PlaylistFileText {
  int error = 0;                         // errno when the file could not be opened or read, else 0
  bool notRegular = false;               // a folder, pipe or device: not read
  bool recognised = false;               // see PlaylistTextReader::Recognised
  std::optional<FileIdentity> identity;  // of the file that was read
  PlaylistFormat format = PlaylistFormat::Unknown;
  std::vector<PlaylistEntry> entries;
  bool adoptable = false;  // see PlaylistTextReader::Adoptable
};

// Reads the playlist at a full path. Only a regular file is read (a pipe or a device
// would never end); entry paths are checked against the disk as ReadPathLine describes.
PlaylistFileText ReadPlaylistFileText(const std::string& path);

// Whether saving at `path` would write over a file the program did not write in its own
// form: the name ends in ".pls" (any letter case), or the file holds text that is not
// the program's own M3U text (IsOwnM3uText: another player's M3U, PLS, XSPF, anything
// else). A missing or empty file, or anything but a regular file, is none: the write
// itself refuses the latter.
bool HoldsOtherProgramsText(const std::string& path);

// Whether anything exists at the path.
bool PathExists(const std::string& path);
