// SPDX-License-Identifier: GPL-3.0-or-later
// IsRegularFile of decoder.h: built into both the program and the decoder module.
#include <sys/stat.h>

#include "audio/decoder.h"

namespace zarbel::audio {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace zarbel::audio
