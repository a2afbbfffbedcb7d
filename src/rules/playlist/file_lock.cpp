// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

#include "rules/playlist/atomic_file.h"

// Holds an exclusive flock through an open descriptor, so the object's lifetime is the lock's.
// Take makes the folders, opens the file and locks it without waiting; a move leaves -1 behind, so
// one object closes the descriptor.
std::optional<FileLock> FileLock::Take(const std::string& path) {
  MakeParentFolders(path);
  // Never blocks: a pipe put in its place is opened without waiting and refused.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released first.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  // The file itself stays on the disk.
  if (fd_ >= 0) ::close(fd_);
}
