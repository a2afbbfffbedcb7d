/*
 * Reads a playlist in blocks through a PlaylistTextReader and copies out its results only after
 * the whole file was read. The check before a save looks at the name first and then at no more
 * than the first 4096 bytes.
 */
#include "playlist/playlist_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "playlist/regular_file.h"
#include "playlist/save_rules.h"

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

PlaylistFileText ReadPlaylistFileText(const std::string& path) {
  PlaylistFileText result;
  ReadFile file = OpenRegularFile(path, &result.notRegular);
  if (!file) {
    // A non-regular file leaves error at 0, so callers must look at notRegular too.
    result.error = result.notRegular ? 0 : errno;
    return result;
  }
  PlaylistTextReader reader(path, PathExists);
  std::vector<char> buffer(64 * 1024);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    reader.Feed({buffer.data(), n});
  // fread returns 0 at the end and on failure alike; ferror tells them apart. After a failure no
  // entries are handed out.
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
  ReadFile file = OpenRegularFile(path, &notRegular);
  // A path that cannot be opened, such as a new file, gives false.
  if (!file) return false;
  char start[4096];
  const size_t n = std::fread(start, 1, sizeof start, file.get());
  return SniffPlaylistFormat({start, n}, true) == PlaylistFormat::Pls;
}
