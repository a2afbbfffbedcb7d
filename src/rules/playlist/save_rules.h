// SPDX-License-Identifier: GPL-3.0-or-later
// Rules for the name a playlist is saved under and for what can be written. Pure.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "rules/playlist/m3u.h"

// The name ends in ".pls", letter case aside.
bool HasPlsExtension(const std::string& path);

// The name a save dialog's answer is saved under: ".m3u" added when the file name has no
// extension (a leading dot, as in ".party", is no extension); a ".pls" name turned into
// the same name with ".m3u", since the program writes M3U text only.
std::string M3uSaveName(const std::string& chosen);

// The name offered when a playlist read from another program's file is saved: the same
// folder and name with ".m3u" in place of its extension; when that is the file itself or
// `taken` says it exists, "-zarbel.m3u", then "-zarbel-2.m3u", "-zarbel-3.m3u", ... in its
// place, the first that is free, so that Enter in the save dialog never replaces a file.
std::string M3uNameBeside(const std::string& path,
                          const std::function<bool(const std::string&)>& taken);

// Whether a path can be written as one line of an M3U file: it holds no line feed and
// no carriage return.
bool WritableAsM3uLine(const std::string& path);

// Moves the tracks whose paths cannot be written out of `tracks`, in order, and returns them.
std::vector<M3uTrack> SplitUnwritable(std::vector<M3uTrack>& tracks);
