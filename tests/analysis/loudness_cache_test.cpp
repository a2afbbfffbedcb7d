#include "analysis/loudness_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "support/test_media.h"

namespace analysis {
namespace {

using testsupport::TempDir;

// A cache path that is no regular file (a pipe with no writer, a device that never ends,
// links to them) is neither read nor replaced: Load returns at once with nothing, Save
// fails, and the node stays. Nodes are made in the scratch folder only.
TEST(LoudnessCache, SpecialFilesAreNeitherReadNorReplaced) {
  TempDir dir;
  struct Case {
    const char* name;
    mode_t kind;
    dev_t device;
  };
  const Case cases[] = {{"pipe", S_IFIFO, 0}, {"zero", S_IFCHR, makedev(1, 5)}};
  for (const Case& c : cases) {
    const std::string node = dir.File(c.name);
    if (mknod(node.c_str(), c.kind | 0666, c.device) != 0) {
      ASSERT_EQ(errno, EPERM) << c.name;  // devices need root
      continue;
    }
    const std::string link = dir.File(std::string(c.name) + "-link");
    std::filesystem::create_symlink(c.name, link);
    for (const std::string& path : {node, link}) {
      SCOPED_TRACE(path);
      LoudnessCache cache(path);
      auto load = std::async(std::launch::async, [&cache] { return cache.Load(); });
      if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "Load blocked";
        // Lets a reader stuck in open() on the pipe go, so that the test ends.
        const int writer = open(node.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) close(writer);
      }
      EXPECT_EQ(load.get(), 0u);
      cache.Put(CacheKey{"/music/a.mp3", 1, 2}, Loudness{});
      EXPECT_FALSE(cache.Save());
      struct stat st;
      ASSERT_EQ(lstat(node.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
    }
  }
}

TEST(LoudnessCache, AFileTooLargeToBeOursIsNotRead) {
  TempDir dir;
  const std::string file = dir.File("loudness");
  {
    std::ofstream out(file, std::ios::binary);
    out << kCacheHeader << "\n";
  }
  ASSERT_EQ(truncate(file.c_str(), 65LL << 20), 0);  // sparse: no disk is used
  LoudnessCache cache(file);
  EXPECT_EQ(cache.Load(), 0u);
}

}  // namespace
}  // namespace analysis
