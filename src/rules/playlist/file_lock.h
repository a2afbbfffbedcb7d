// SPDX-License-Identifier: GPL-3.0-or-later
// A lock that tells two programs apart over one file: taken at once or not at all, held
// while the object lives, gone with the process however it ends. POSIX (flock).
#pragma once
#include <optional>
#include <string>

class FileLock {
 public:
  // The lock on `path` (made when missing, with its folders), or nullopt when another
  // holder has it or it cannot be made.
  static std::optional<FileLock> Take(const std::string& path);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};
