// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-playlist list: most recent first, at most ten paths. Pure rules; the
// frame mirrors the list in its two submenus.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t kMaxRecentPlaylists = 10;

// Whether two recent paths count as the same entry: equal apart from the letter case
// of ASCII letters (other bytes compare exactly).
bool SameRecentPath(const std::string& a, const std::string& b);

// Puts path at the top. A path already in the list (as SameRecentPath decides) moves up
// and takes the spelling just given; a new one is inserted and the oldest entry is
// dropped when the list would hold more than `limit`.
void PushRecent(std::vector<std::string>& list, const std::string& path,
                std::size_t limit = kMaxRecentPlaylists);
