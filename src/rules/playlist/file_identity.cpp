// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/file_identity.h"

#include <sys/stat.h>

namespace {

// Turns the stat result of a path or of an open descriptor into one comparable value, both through
// FromStat, so the two routes agree on an unchanged file. ChangedSince takes the path's identity
// afresh and compares it with the remembered one.
FileIdentity FromStat(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.inode = static_cast<unsigned long long>(st.st_ino);
  id.size = static_cast<long long>(st.st_size);
  // 2 s and 5 ns become 2000000005.
  id.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace

std::optional<FileIdentity> FileIdentity::OfPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<FileIdentity> FileIdentity::OfDescriptor(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FromStat(st);
}

bool ChangedSince(const std::string& path, const std::optional<FileIdentity>& known) {
  const std::optional<FileIdentity> now = FileIdentity::OfPath(path);
  // A failed stat gives false, even when an identity was known.
  return now && (!known || *now != *known);
}
