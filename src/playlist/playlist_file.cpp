#include "playlist/playlist_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "playlist/save_rules.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens a regular file for reading, without waiting on a pipe for a writer; null with
// errno set otherwise. For a folder, pipe or device `notRegular` is set.
File OpenRegular(const std::string& path, bool* notRegular) {
  File none(nullptr, &std::fclose);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return none;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    *notRegular = true;
    errno = error;
    return none;
  }
  File file(::fdopen(fd, "rb"), &std::fclose);
  if (!file) ::close(fd);
  return file;
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

PlaylistFileText ReadPlaylistFileText(const std::string& path) {
  PlaylistFileText result;
  File file = OpenRegular(path, &result.notRegular);
  if (!file) {
    result.error = result.notRegular ? 0 : errno;
    return result;
  }
  PlaylistTextReader reader(path, PathExists);
  std::vector<char> buffer(64 * 1024);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    reader.Feed({buffer.data(), n});
  if (std::ferror(file.get())) {
    result.error = errno;
    return result;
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
  File file = OpenRegular(path, &notRegular);
  if (!file) return false;
  char start[4096];
  const size_t n = std::fread(start, 1, sizeof start, file.get());
  return SniffPlaylistFormat({start, n}, true) == PlaylistFormat::Pls;
}
