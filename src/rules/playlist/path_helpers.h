// SPDX-License-Identifier: GPL-3.0-or-later
// Path helpers for playlists. Pure functions on byte strings; the separator is a
// parameter (the program passes '/'); comparisons are exact (case-sensitive).
#pragma once
#include <string>

constexpr char kPathSeparator = '/';

// The part after the last separator; the whole path when it has none.
std::string FileNameOf(const std::string& path, char sep = kPathSeparator);
// The part before the last separator; empty when there is none.
std::string DirectoryOf(const std::string& path, char sep = kPathSeparator);
// dir + sep + relative, after removing each leading "..<sep>" together with one
// component of dir. Empty when either is empty or dir runs out of components.
std::string ResolveRelativePath(const std::string& dir, const std::string& relative,
                                char sep = kPathSeparator);
// file relative to dir, or file unchanged when they share no leading component.
std::string MakeRelativePath(const std::string& file, const std::string& dir,
                             char sep = kPathSeparator);
// Whether a playlist's path line is absolute: with '/' it starts with '/'; with '\\'
// its second character is ':' (a drive letter).
bool IsAbsolutePathLine(const std::string& line, char sep = kPathSeparator);
