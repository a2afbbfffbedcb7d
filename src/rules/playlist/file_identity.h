// SPDX-License-Identifier: GPL-3.0-or-later
// What tells a file on the disk from another one or from its own older contents: the
// device and inode (a file replaced by renaming has a new inode), its size and its
// modification time to the nanosecond. No toolkit.
#pragma once
#include <optional>
#include <string>

struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  long long size = 0;
  long long mtimeNs = 0;

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs;
  }
  bool operator!=(const FileIdentity& o) const { return !(*this == o); }

  // The file a path names (through symbolic links); nullopt when there is none.
  static std::optional<FileIdentity> OfPath(const std::string& path);
  // The file an open descriptor reads.
  static std::optional<FileIdentity> OfDescriptor(int fd);
};

// Whether writing at `path` would replace something other than the file last read or
// written there (`known`): a file is there now, and it is not that one (or none was known).
bool ChangedSince(const std::string& path, const std::optional<FileIdentity>& known);
