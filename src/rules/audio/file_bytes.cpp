// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zarbel::audio {
namespace {

// Owns one descriptor and closes it on every way out. It cannot be copied, since two owners would
// close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens without blocking (a FIFO would otherwise wait for a writer) and keeps
// the descriptor only for a regular file.
std::optional<std::uint64_t> OpenRegular(Fd* out) {
  // A failed open arrives here as -1.
  if (out->get() < 0) return std::nullopt;
  struct stat st;
  if (::fstat(out->get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::uint64_t(st.st_size);
}

// read may return less than asked, so it is repeated until `count` bytes are in, the file ends or
// an error occurs; the result is the number of bytes read.
std::size_t ReadUpTo(int fd, std::uint8_t* buf, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, buf + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  return done;
}

}  // namespace

std::optional<FileHead> ReadFileHead(const std::string& path, std::size_t count) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  auto size = OpenRegular(&fd);
  if (!size) return std::nullopt;
  FileHead head;
  head.fileSize = *size;
  // The minimum is taken in 64 bits, before the narrowing to size_t.
  head.bytes.resize(std::size_t(std::min<std::uint64_t>(count, *size)));
  // Shrinks the buffer to what was really read, as the file may have become shorter since fstat.
  head.bytes.resize(ReadUpTo(fd.get(), head.bytes.data(), head.bytes.size()));
  return head;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  auto size = OpenRegular(&fd);
  // Checked before the buffer is allocated; a file of exactly `limit` bytes is accepted.
  if (!size || *size > limit) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  bytes.resize(ReadUpTo(fd.get(), bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace zarbel::audio
