// SPDX-License-Identifier: GPL-3.0-or-later
// Both playlists as the program keeps them between runs without asking: the entries,
// the selected rows, and the playlist file they belong to with its unsaved-changes mark.
// The text is the program's own M3U text (see m3u.h) with a few lines of its own after
// the header, which other M3U readers skip as comments:
//   #EXTM3U
//   #ZARBEL-KEPT:1
//   #ZARBEL-FILE:/lists/party.m3u          the named playlist file, when there is one
//   #ZARBEL-FILE-ID:<dev>,<ino>,<size>,<mtime ns>   that file as last read or written
//   #ZARBEL-MODIFIED:1                     the playlists differ from that file
//   #ZARBEL-SELECTED:L,0,3                 selected rows of a deck, by number
// Pure, apart from where the file lives.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/file_identity.h"
#include "rules/playlist/m3u.h"
#include "rules/playlist/playlist_entry.h"

struct KeptPlaylists {
  std::vector<M3uTrack> left, right;   // written
  std::vector<PlaylistEntry> entries;  // read back, in the order AddPlaylistEntries takes
  std::vector<int> selectedLeft, selectedRight;
  std::string playlistFile;
  std::optional<FileIdentity> fileIdentity;
  bool modified = false;
};

// $XDG_STATE_HOME/zarbel/playlists, or ~/.local/state/zarbel/playlists without it.
std::string KeptPlaylistsFile();

// The whole file. Entries whose paths hold a line break, and a playlist file name that
// holds one or is not a full path, cannot be written and are left out.
std::string FormatKeptPlaylists(const KeptPlaylists& kept, const std::string& statePath);

// Nullopt for text that is not such a file (a file of another kind, or broken at the
// start); lines that make no sense are skipped (a playlist file name that is not a full
// path among them), and selected rows past the entries are dropped.
std::optional<KeptPlaylists> ParseKeptPlaylists(std::string_view text,
                                                const std::string& statePath);
