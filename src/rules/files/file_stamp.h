// SPDX-License-Identifier: GPL-3.0-or-later
// What a file looks like now, as one number: its size and modification time. A file
// that changes, goes or comes back gets another stamp.
#pragma once

#include <string>

// 0 when nothing is there, or no regular file.
long long FileStamp(const std::string& path);
