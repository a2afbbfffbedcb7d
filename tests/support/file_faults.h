// SPDX-License-Identifier: GPL-3.0-or-later
// Real file-system failures for tests: a folder the process may not write to (also when
// the tests run as root), and a disk write that fails part way.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <string>

namespace testsupport {

// While alive: the file or folder has mode 0555 and this thread has no capability that
// would let it write there anyway (root's CAP_DAC_OVERRIDE).
class NoWriteAccess {
 public:
  explicit NoWriteAccess(const std::string& path);
  ~NoWriteAccess();
  NoWriteAccess(const NoWriteAccess&) = delete;
  NoWriteAccess& operator=(const NoWriteAccess&) = delete;

 private:
  std::string path_;
  unsigned mode_ = 0700;
  bool capsDropped_ = false;
};

// While alive: no file of the process can grow past `bytes` (writes beyond fail with
// EFBIG instead of raising SIGXFSZ). Keep it short: it applies to every file, the test
// log too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_;
  void (*oldHandler_)(int);
};

}  // namespace testsupport
