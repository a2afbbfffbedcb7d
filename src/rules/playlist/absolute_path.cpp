// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/absolute_path.h"

#include <filesystem>
#include <system_error>

// Relative paths are joined to the working folder; "." and ".." are then folded as text, without
// following symbolic links.
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}
