// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/session/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "rules/playlist/atomic_file.h"
#include "rules/playlist/regular_file.h"

namespace {

// An unset or empty HOME gives /tmp, so the old file is then looked for at /tmp/.zarbel.
std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

// Uses lstat so that a dangling link counts as existing too; MoveOldSettings then leaves it alone
// instead of renaming over it.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string SettingsFile() {
  // The desktop's rule: a relative value is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty value fails the '/' test as well, since its first character is the terminator.
  const std::string folder = config && config[0] == '/' ? config : Home() + "/.config";
  return folder + "/zarbel/zarbel.conf";
}

std::string OldSettingsFile() { return Home() + "/.zarbel"; }

std::optional<std::string> ReadSettingsText(const std::string& path) {
  bool notRegular = false;
  ReadFile file = OpenRegularFile(path, &notRegular);
  if (!file) {
    // Reads the errno left by the open, so no call that could change it may come between.
    if (!notRegular && errno == ENOENT) return std::string();
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  // fread returns 0 at the end and on an error alike; without this check a partly read file would
  // pass for the whole text.
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

bool MoveOldSettings(const std::string& old, const std::string& settings) {
  struct stat info {};
  if (Exists(settings) || ::stat(old.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  MakeParentFolders(settings);
  if (::rename(old.c_str(), settings.c_str()) == 0) return true;
  // Only a rename across file systems goes on to the copy.
  if (errno != EXDEV) return false;
  const std::optional<std::string> text = ReadSettingsText(old);
  if (!text) return false;
  try {
    ReplaceFileContents(settings, *text);
  } catch (const std::system_error&) {
    return false;
  }
  ::unlink(old.c_str());
  return true;
}
