// SPDX-License-Identifier: GPL-3.0-or-later
// A path named relative to the working folder, made absolute (and lexically normal), so
// that it still names the same file from any other folder. Absolute paths, empty paths
// and paths the system cannot resolve are returned as they are.
#pragma once
#include <string>

std::string AbsolutePath(const std::string& path);
