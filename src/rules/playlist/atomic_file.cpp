// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace {

[[noreturn]] void Fail(const char* step) {
  throw std::system_error(errno, std::generic_category(), step);
}

// The file a path names, through any symbolic links; the path itself when it is no link
// or the link leads nowhere (then the link is what gets replaced).
std::string Target(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// An open descriptor for the new file, removed again unless Commit was reached.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // O_EXCL makes each attempt safe against a file of the same name; the umask then
    // applies as for any new file.
    for (unsigned attempt = 0;; ++attempt) {
      path_ = dir + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
              ".tmp";
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST || attempt == 100) Fail("create");
    }
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) Fail("close");
  }
  // The file now has its final name: nothing is left to remove.
  void Committed() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("write");
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void SyncFolderOf(const std::string& target) {
  const auto slash = target.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

class AtomicFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "atomic file"; }
  std::string message(int) const override { return "It is not a regular file"; }
};

}  // namespace

std::error_code NotRegularFileError() {
  static const AtomicFileCategory category;
  return {1, category};
}

void ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::string target = Target(path);
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  // Renaming over a device, pipe or socket would destroy the node (a link to a device
  // is a common way to switch a file off); a folder cannot be renamed over anyway.
  if (exists && !S_ISREG(old.st_mode)) throw std::system_error(NotRegularFileError(), target);
  if (exists) {
    // A file that may not be written stays as it is, as it would for a plain overwrite;
    // the rename alone would not ask.
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail("open");
    close(fd);
  }
  TempFile temp(target);
  if (exists && fchmod(temp.fd(), old.st_mode & 07777) != 0) Fail("chmod");
  WriteAll(temp.fd(), contents);
  if (fsync(temp.fd()) != 0) Fail("sync");
  temp.Close();
  if (rename(temp.path().c_str(), target.c_str()) != 0) Fail("rename");
  temp.Committed();
  SyncFolderOf(target);
}

void MakeParentFolders(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return;
  const std::string folder = file.substr(0, slash);
  for (std::size_t at = 1; at <= folder.size(); ++at) {
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0777);
  }
}
