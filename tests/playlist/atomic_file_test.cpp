// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "support/file_faults.h"
#include "support/test_media.h"

namespace {

using testsupport::TempDir;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// The error code of a failed replace, or 0.
int ReplaceError(const std::string& path, const std::string& text) {
  try {
    ReplaceFileContents(path, text);
    return 0;
  } catch (const std::system_error& e) {
    return e.code().value();
  }
}

TEST(AtomicFile, ReplacesKeepingPermissionsAndLeavesNothingBehind) {
  TempDir dir;
  const std::string file = dir.File("list.m3u");
  Put(file, "old contents that are longer than the new ones");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ReplaceFileContents(file, "new\n");
  EXPECT_EQ(Contents(file), "new\n");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);

  ReplaceFileContents(dir.File("fresh.m3u"), "");  // a new, empty file
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("fresh.m3u")));
}

TEST(AtomicFile, ASymbolicLinkStaysAndItsFileIsReplaced) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  Put(dir.File("real/list.m3u"), "old");
  std::filesystem::create_symlink("real/list.m3u", dir.File("link.m3u"));
  ReplaceFileContents(dir.File("link.m3u"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.m3u")));
  EXPECT_EQ(Contents(dir.File("real/list.m3u")), "new");
}

TEST(AtomicFile, FailuresLeaveTheOldFileWholeAndReportTheReason) {
  TempDir dir;
  const std::string file = dir.File("list.m3u");
  const std::string old = "#EXTM3U\nold\n";
  const std::string big(64 * 1024, 'x');

  Put(file, old);
  {
    testsupport::NoWriteAccess readOnly(dir.path());
    EXPECT_EQ(ReplaceError(file, "new"), EACCES);
  }
  {
    testsupport::NoWriteAccess readOnlyFile(file);
    EXPECT_EQ(ReplaceError(file, "new"), EACCES);
  }
  {
    testsupport::FileSizeLimit limit(4096);  // the disk write fails part way
    const int error = ReplaceError(file, big);
    EXPECT_EQ(error, EFBIG);
  }
  EXPECT_EQ(ReplaceError(dir.File("missing/list.m3u"), "new"), ENOENT);
  std::filesystem::create_directory(dir.File("folder.m3u"));
  EXPECT_NE(ReplaceError(dir.File("folder.m3u"), "new"), 0);

  EXPECT_EQ(Contents(file), old);
  EXPECT_EQ(EntriesIn(dir.path()), 2u);  // the file and the folder, no temporary file
}

// A path that is, or links to, anything but a regular file is refused and the node stays
// as it was: a link to a device is a common way to switch a file off, and renaming over
// it would destroy the device node. Nodes are made in the scratch folder only.
TEST(AtomicFile, RefusesToReplaceAnythingButARegularFile) {
  TempDir dir;
  struct Case {
    const char* name;
    mode_t kind;
    dev_t device;
  };
  const Case cases[] = {
      {"pipe", S_IFIFO, 0},
      {"null", S_IFCHR, makedev(1, 3)},  // needs root; skipped otherwise
      {"zero", S_IFCHR, makedev(1, 5)},
  };
  size_t made = 0;
  for (const Case& c : cases) {
    const std::string node = dir.File(c.name);
    if (mknod(node.c_str(), c.kind | 0666, c.device) != 0) {
      ASSERT_EQ(errno, EPERM) << c.name;
      continue;
    }
    ++made;
    const std::string link = dir.File(std::string(c.name) + ".m3u");
    std::filesystem::create_symlink(c.name, link);
    for (const std::string& path : {node, link}) {
      SCOPED_TRACE(path);
      try {
        ReplaceFileContents(path, "new");
        ADD_FAILURE() << "replaced";
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), NotRegularFileError());
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos);
      }
      struct stat st;
      ASSERT_EQ(lstat(node.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
      EXPECT_EQ(st.st_rdev, c.device);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_EQ(EntriesIn(dir.path()), 2 * made);  // the nodes and links, no temporary file
}

}  // namespace
