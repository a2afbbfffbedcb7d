#include "playlist/playlist_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "playlist/save_rules.h"

namespace {

// An open file descriptor, closed when it goes.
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

// Opens a regular file for reading; -1 with errno set otherwise. For a folder, pipe or
// device `notRegular` is set.
int OpenRegular(const std::string& path, bool* notRegular) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    *notRegular = true;
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

PlaylistFileText ReadPlaylistFileText(const std::string& path) {
  PlaylistFileText result;
  Fd fd(OpenRegular(path, &result.notRegular));
  if (fd.get() < 0) {
    result.error = result.notRegular ? 0 : errno;
    return result;
  }
  PlaylistTextReader reader(path, PathExists);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = errno;
      return result;
    }
    if (n == 0) break;
    reader.Feed({buffer.data(), static_cast<size_t>(n)});
  }
  reader.Finish();
  result.format = reader.Format();
  result.entries = reader.Entries();
  result.adoptable = reader.Adoptable();
  return result;
}

bool HoldsOtherPlaylistKind(const std::string& path) {
  if (HasPlsExtension(path)) return true;
  bool notRegular = false;
  Fd fd(OpenRegular(path, &notRegular));
  if (fd.get() < 0) return false;
  char start[4096];
  const ssize_t n = ::read(fd.get(), start, sizeof start);
  if (n <= 0) return false;
  return SniffPlaylistFormat({start, static_cast<size_t>(n)}, true) == PlaylistFormat::Pls;
}
