// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/files/file_stamp.h"

#include <sys/stat.h>

// Mixes size and modification time, to the nanosecond, into one number; stat follows symbolic
// links, so a link is stamped by its target.
long long FileStamp(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<long long>(info.st_size) * 1000003LL ^
         (static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec);
}
