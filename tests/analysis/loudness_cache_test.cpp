// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <iterator>
#include <string>

#include "support/test_media.h"

namespace analysis {
namespace {

using testsupport::TempDir;

// Load returns at once with nothing from `path`, Save fails, and `node` stays what it was.
void Check(const std::string& path, const std::string& node, mode_t kind) {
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
  EXPECT_EQ(st.st_mode & S_IFMT, kind);
}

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
    for (const std::string& path : {node, link}) Check(path, node, c.kind);
  }
  // A link to the system's null device: nothing is kept, now or on a later save.
  const std::string nowhere = dir.File("null-link");
  std::filesystem::create_symlink("/dev/null", nowhere);
  LoudnessCache cache(nowhere);
  EXPECT_EQ(cache.Load(), 0u);
  cache.Put(CacheKey{"/music/a.mp3", 1, 2}, Loudness{});
  EXPECT_FALSE(cache.Save());
  EXPECT_FALSE(cache.Dirty());
  cache.Put(CacheKey{"/music/b.mp3", 1, 2}, Loudness{});
  EXPECT_FALSE(cache.Save());
  EXPECT_EQ(cache.Written(), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(nowhere));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Loudness Level(double lufs) {
  Loudness loudness;
  loudness.loudnessLufs = lufs;
  return loudness;
}

// Saved after every measurement, as the worker does: each save adds one line, so a
// library measured once writes about its final file; measured over and over, the file
// is compacted now and then, and the bytes written stay within a few times what was put.
// A restart reads the latest measurement of each path.
TEST(LoudnessCache, EachMeasurementIsAppendedAndReplacedLinesAreCompactedAway) {
  TempDir dir;
  const std::string file = dir.File("cache/loudness");
  LoudnessCache cache(file);
  EXPECT_EQ(cache.Load(), 0u);
  std::size_t put = 0;
  for (int i = 0; i < 3000; ++i) {
    const CacheKey key{"/music/" + std::to_string(i) + ".mp3", i, 7};
    put += FormatCacheLine(key, Level(-i / 100.0)).size() + 1;
    cache.Put(key, Level(-i / 100.0));
    ASSERT_TRUE(cache.Save());
    EXPECT_FALSE(cache.Dirty());
  }
  const std::size_t once = ReadAll(file).size();
  EXPECT_EQ(once, std::string(kCacheHeader).size() + 1 + put);
  EXPECT_EQ(cache.Written(), once);  // the header once, then every line once

  // The first 100 paths measured again and again: 30 000 lines put.
  for (int round = 1; round <= 300; ++round) {
    for (int i = 0; i < 100; ++i) {
      const CacheKey key{"/music/" + std::to_string(i) + ".mp3", i, 7};
      put += FormatCacheLine(key, Level(-round / 10.0)).size() + 1;
      cache.Put(key, Level(-round / 10.0));
      ASSERT_TRUE(cache.Save());
    }
  }
  EXPECT_LT(cache.Written(), 3 * put);
  EXPECT_LT(ReadAll(file).size(), 3 * once) << "compacted";

  LoudnessCache again(file);
  EXPECT_EQ(again.Load(), 3000u);
  EXPECT_DOUBLE_EQ(again.Find({"/music/5.mp3", 5, 7})->loudnessLufs, -30);
  EXPECT_DOUBLE_EQ(again.Find({"/music/2999.mp3", 2999, 7})->loudnessLufs, -29.99);
  EXPECT_FALSE(again.Find({"/music/5.mp3", 5, 8}));  // changed since: not this file
}

// A file whose last line was cut short (the program ended mid-write), or that lost its
// header, is read for what it holds and written afresh at the next save, so that no line
// appended later is glued to the broken one.
TEST(LoudnessCache, ACutShortOrHeaderlessFileIsWrittenAfreshBeforeAnythingIsAppended) {
  TempDir dir;
  const std::string file = dir.File("loudness");
  const std::string good = FormatCacheLine({"/music/a.mp3", 1, 2}, Level(-9));
  const std::string cases[] = {
      std::string(kCacheHeader) + "\n" + good + "\n" + good.substr(0, 12),
      "",
      std::string(kCacheHeader) + "\n" + good + "\n\xff\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << text;
    }
    LoudnessCache cache(file);
    cache.Load();
    cache.Put({"/music/b.mp3", 3, 4}, Level(-12));
    ASSERT_TRUE(cache.Save());
    LoudnessCache reread(file);
    EXPECT_EQ(reread.Load(), text.empty() ? 1u : 2u);
    EXPECT_EQ(reread.Find({"/music/b.mp3", 3, 4})->loudnessLufs, -12);
    const std::string written = ReadAll(file);
    EXPECT_EQ(written.rfind(std::string(kCacheHeader) + "\n", 0), 0u);
    EXPECT_EQ(written.find('\xff'), std::string::npos);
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
