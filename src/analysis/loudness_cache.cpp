#include "analysis/loudness_cache.h"

#include <sys/stat.h>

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
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (version == 0) {
      version = CacheVersionOf(line);
      if (version == 0) {
        dirty_ = true;  // rewritten whole at the next save
        return 0;
      }
      // An older file is rewritten in the current form at the next save.
      if (version != kCacheVersion) dirty_ = true;
      continue;
    }
    CacheKey key;
    Loudness loudness;
    if (!ParseCacheLine(line, &key, &loudness, version)) {
      dirty_ = true;
      continue;
    }
    std::string path = key.path;
    entries_[path] = {std::move(key), loudness};
    ++taken;
  }
  return taken;
}

std::optional<Loudness> LoudnessCache::Find(const CacheKey& key) const {
  const auto found = entries_.find(key.path);
  if (found == entries_.end() || !(found->second.first == key)) return std::nullopt;
  return found->second.second;
}

void LoudnessCache::Put(const CacheKey& key, const Loudness& loudness) {
  entries_[key.path] = {key, loudness};
  dirty_ = true;
}

bool LoudnessCache::Save() {
  std::string text = std::string(kCacheHeader) + "\n";
  for (const auto& entry : entries_) {
    text += FormatCacheLine(entry.second.first, entry.second.second);
    text += '\n';
  }
  MakeParentFolders(file_);
  try {
    ReplaceFileContents(file_, text);
  } catch (const std::system_error&) {
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace analysis
