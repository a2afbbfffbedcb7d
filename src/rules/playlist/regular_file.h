// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file for reading only when it is a regular file. A pipe without a writer
// would block open() for good and a device may never end, so neither is read. No toolkit.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

using ReadFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opened without waiting (O_NONBLOCK) and then checked with fstat. Null with errno set
// when the file cannot be opened; for a folder, pipe, device or socket null with
// `*notRegular` set. `size` (when given) receives the file's size.
ReadFile OpenRegularFile(const std::string& path, bool* notRegular, long long* size = nullptr);
