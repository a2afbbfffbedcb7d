// SPDX-License-Identifier: GPL-3.0-or-later
// What the playlist file commands tell and ask the user: a file that gave nothing to
// load, entries a save had to leave out, and the name to save under.
#pragma once
#include <wx/window.h>

#include <string>
#include <vector>

#include "rules/playlist/m3u.h"
#include "rules/playlist/playlist_file.h"

// Says why nothing was taken from the playlist file at `path`, and that the playlists,
// their file and the recent lists were left as they were.
void TellNothingRead(wxWindow* parent, const std::string& path, const PlaylistFileText& read);

// Names the entries that were not written because their paths hold a line break.
void TellLeftOut(wxWindow* parent, const std::vector<M3uTrack>& leftOut);

// Names the entries the playlists kept between runs cannot hold (their paths hold a line
// break): they stay in the window for this run only.
void TellNotKept(wxWindow* parent, const std::vector<M3uTrack>& unkept);

// Asks whether to write over the playlist file at `path`, which another program changed
// (or put there) since the program last read or wrote it. True for "Replace".
bool AskReplaceChangedFile(wxWindow* parent, const std::string& path);

// Asks for the name to save both playlists under: the save dialog, starting at
// `suggested` when it is not empty; ".m3u" added as M3uSaveName says; and, when a file
// of that name exists, whether to replace it. Empty when the user gave up.
std::string AskSaveName(wxWindow* parent, const std::string& suggested);
