// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/loudness_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "rules/playlist/atomic_file.h"
#include "rules/playlist/regular_file.h"

namespace analysis {

namespace {

// A cache larger than this is not ours (or is broken): it is not read.
constexpr long long kMaxFileBytes = 64LL << 20;
// The file is compacted once it holds more replaced lines than live ones, and at least
// this many: each compaction then writes at most about what the appends since the last
// one wrote, and the bytes written stay within a small multiple of those measured.
constexpr std::size_t kMinStaleLines = 256;

// Writes all of `text` at the end of `fd`; false when the system refused part of it.
bool WriteAll(int fd, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string LoudnessCache::DefaultFile() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.cache";
  }
  return base + "/zarbel/loudness";
}

std::size_t LoudnessCache::Load() {
  // Only a regular file of sane size is read, opened without waiting: a pipe would block
  // this thread (and the quit that waits for it) for good, a device may never end.
  bool notRegular = false;
  long long size = 0;
  ReadFile file = OpenRegularFile(file_, &notRegular, &size);
  if (!file || size > kMaxFileBytes) return 0;
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char buffer[64 * 1024];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, n);
    if (static_cast<long long>(text.size()) > kMaxFileBytes) return 0;  // grew meanwhile
  }
  std::size_t taken = 0;
  int version = 0;
  // A line cut short by an end mid-write would swallow the next one appended.
  if (!text.empty() && text.back() != '\n') rewrite_ = true;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (version == 0) {
      version = CacheVersionOf(line);
      if (version == 0) {
        rewrite_ = true;  // written whole at the next save
        return 0;
      }
      // An older file is rewritten in the current form at the next save.
      if (version != kCacheVersion) rewrite_ = true;
      continue;
    }
    CacheKey key;
    Loudness loudness;
    if (!ParseCacheLine(line, &key, &loudness, version)) {
      rewrite_ = true;
      continue;
    }
    ++lines_;
    std::string path = key.path;
    if (entries_.insert_or_assign(std::move(path), std::make_pair(std::move(key), loudness)).second)
      ++taken;
  }
  if (version == 0) rewrite_ = true;  // empty: lines appended need the header before them
  return taken;
}

std::optional<Loudness> LoudnessCache::Find(const CacheKey& key) const {
  const auto found = entries_.find(key.path);
  if (found == entries_.end() || !(found->second.first == key)) return std::nullopt;
  return found->second.second;
}

void LoudnessCache::Put(const CacheKey& key, const Loudness& loudness) {
  entries_[key.path] = {key, loudness};
  unwritten_.push_back(FormatCacheLine(key, loudness));
}

bool LoudnessCache::Save() {
  const std::size_t lines = lines_ + unwritten_.size();
  const std::size_t stale = lines > entries_.size() ? lines - entries_.size() : 0;
  if (rewrite_ || (stale >= kMinStaleLines && stale > entries_.size())) return Rewrite();
  return unwritten_.empty() || Append();
}

bool LoudnessCache::Append() {
  // Opened without waiting and without creating: a pipe without a reader fails at once,
  // and a missing file is written whole, header first.
  const int fd = open(file_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Rewrite();
    if (errno == ENXIO) unwritten_.clear();  // a pipe: never a place to keep anything
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    unwritten_.clear();
    return false;
  }
  std::string text;
  for (const std::string& line : unwritten_) {
    text += line;
    text += '\n';
  }
  const bool wrote = WriteAll(fd, text);
  const bool closed = close(fd) == 0;
  if (!wrote || !closed) {
    rewrite_ = true;  // part of a line may have reached the file
    return false;
  }
  written_ += text.size();
  lines_ += unwritten_.size();
  unwritten_.clear();
  return true;
}

bool LoudnessCache::Rewrite() {
  std::string text = std::string(kCacheHeader) + "\n";
  for (const auto& entry : entries_) {
    text += FormatCacheLine(entry.second.first, entry.second.second);
    text += '\n';
  }
  MakeParentFolders(file_);
  try {
    ReplaceFileContents(file_, text);
  } catch (const std::system_error& error) {
    if (error.code() == NotRegularFileError()) {
      unwritten_.clear();
      rewrite_ = false;
    }
    return false;
  }
  written_ += text.size();
  lines_ = entries_.size();
  unwritten_.clear();
  rewrite_ = false;
  return true;
}

}  // namespace analysis
