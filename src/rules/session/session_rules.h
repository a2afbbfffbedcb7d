// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of the stored session, the command line and the window title. Pure functions
// on bytes and numbers; the frame applies them.
#pragma once
#include <string>

#include "rules/playlist/path_helpers.h"

// A stored window coordinate: values below 1 (a window closed while minimised can
// report negative ones) put the window at 50 on that axis.
long StoredCoordinate(long value);

// How many recent playlists to read for a stored count: none for 0 or less, and at
// most ten, because only ten menu items per submenu have handlers.
int RecentCountToRead(long storedCount);

enum class ArgumentKind { Track, Playlist, Skipped };
// A command-line argument ending in ".m3u", ".m3u8", ".pls" or ".xspf" (any case) is a playlist
// when it has a directory part, and is skipped without one; everything else is a track.
ArgumentKind ClassifyArgument(const std::string& arg, char sep = kPathSeparator);

// "Zarbel - Zarbel", and with a playlist file " - [name]" or " - [name *]" when modified.
std::string WindowTitle(const std::string& playlistFile, bool modified, char sep = kPathSeparator);

// A recent playlist's menu label, as bytes: '&' doubled so that it is not read as a
// mnemonic, a tab (which would start an accelerator) shown as a space, and an empty
// path as a single space, because the toolkit refuses an empty label.
std::string RecentMenuLabel(const std::string& path);
