// SPDX-License-Identifier: GPL-3.0-or-later
// What a path line of a playlist written by any program stands for. Pure apart from
// the question whether a file exists, which the caller answers.
#pragma once
#include <functional>
#include <string>

#include "rules/playlist/path_helpers.h"

// Whether a file (or folder) of that full path exists. An empty function: none does.
using FileExists = std::function<bool(const std::string& path)>;

// The full path as the program's own files mean it: an absolute line unchanged, any
// other resolved against the playlist's folder.
std::string ResolvePathLine(const std::string& line, const std::string& directory,
                            char sep = kPathSeparator);

// The full path of an entry's line, in this order:
// - a file URL gives its local path; any other address is kept as written (it is shown
//   as such and never opened);
// - a drive-letter path ("D:\Track02.cda", "C:/x.mp3") is kept as written;
// - otherwise the first of these that exists, else the first: the line as written
//   (ResolvePathLine); with '/' as separator and backslashes in a relative line, the
//   line with them turned into '/'; when the line is not valid UTF-8, the same two read as
//   code page 1252;
// - when none of these exists and the line has blanks (spaces, tabs) at either end, the
//   same for the line without them, if that gives a file.
std::string ReadPathLine(const std::string& line, const std::string& directory, char sep,
                         const FileExists& exists);
