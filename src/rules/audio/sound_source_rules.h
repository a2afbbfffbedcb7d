// SPDX-License-Identifier: GPL-3.0-or-later
// Rules of a playlist item that depend on its path alone.
#pragma once
#include <string>

namespace zarbel::audio {

// The last four characters of `path` equal `extension` (4 characters, such as
// ".MID"), letter case aside. A shorter path matches nothing.
bool HasExtension(const std::string& path, const char* extension);

// The track number of a CD track path such as D:\Track03.cda: the two characters
// that end four before the end, read as a decimal number (leading blanks and a
// sign allowed, nothing after). 0 when they are no number or the path is short.
int CdTrackNumberOf(const std::string& path);

}  // namespace zarbel::audio
