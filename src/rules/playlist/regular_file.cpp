// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Opens first and checks the descriptor afterwards, so the file tested is the very one that is
// read. notRegular is written only on the refusal path, so the caller must initialise it.
ReadFile OpenRegularFile(const std::string& path, bool* notRegular, long long* size) {
  ReadFile none(nullptr, &std::fclose);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return none;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // close() may overwrite errno, so the value is kept across it.
    const int error = errno;
    ::close(fd);
    *notRegular = true;
    errno = error;
    return none;
  }
  if (size) *size = static_cast<long long>(st.st_size);
  ReadFile file(::fdopen(fd, "rb"), &std::fclose);
  // A null ReadFile does not run its deleter, so the descriptor must be closed by hand.
  if (!file) ::close(fd);
  return file;
}
