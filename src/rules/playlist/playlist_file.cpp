// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/playlist_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "rules/playlist/m3u.h"
#include "rules/playlist/regular_file.h"
#include "rules/playlist/save_rules.h"

namespace {
// Far more than the program writes for any playlist (some hundred thousand entries).
constexpr long long kMaxOwnFileBytes = 256LL << 20;
}  // namespace

// stat follows links, so a link whose target is gone counts as missing. Any other failure, such as
// a folder that may not be searched, also gives false.
bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

PlaylistFileText ReadPlaylistFileText(const std::string& path) {
  PlaylistFileText result;
  ReadFile file = OpenRegularFile(path, &result.notRegular);
  if (!file) {
    // errno must be read at once, before another call can change it.
    result.error = result.notRegular ? 0 : errno;
    return result;
  }
  // Taken from the open descriptor and not the path, so it belongs to the file being read even if
  // another file takes over the name meanwhile.
  result.identity = FileIdentity::OfDescriptor(fileno(file.get()));
  PlaylistTextReader reader(path, PathExists);
  std::vector<char> buffer(64 * 1024);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
    reader.Feed({buffer.data(), n});
  // fread gives 0 both at the end and on an error, and only ferror tells them apart. Returning
  // here leaves the entries empty, so a half-read list is not passed on.
  if (std::ferror(file.get())) {
    result.error = errno;
    return result;
  }
  reader.Finish();
  result.format = reader.Format();
  result.entries = reader.Entries();
  result.adoptable = reader.Adoptable();
  result.recognised = reader.Recognised();
  return result;
}

bool HoldsOtherProgramsText(const std::string& path) {
  // The name alone decides here, even when no such file exists.
  if (HasPlsExtension(path)) return true;
  bool notRegular = false;
  long long size = 0;
  ReadFile file = OpenRegularFile(path, &notRegular, &size);
  if (!file || size == 0) return false;  // nothing there to lose; the write says why it fails
  if (size > kMaxOwnFileBytes) return true;
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  std::vector<char> buffer(64 * 1024);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
    // The size was taken at opening and the file may have grown since, so the limit is checked
    // again before each append.
    if (text.size() + n > static_cast<std::size_t>(kMaxOwnFileBytes)) return true;
    text.append(buffer.data(), n);
  }
  if (std::ferror(file.get())) return true;  // unread: kept as it is
  // The path goes along because the check takes the text together with the place it was read from.
  return !IsOwnM3uText(text, path);
}
