// The measurements kept between runs: one text file under the user's cache folder,
// one line per item, keyed by path, size and modification time. A file that cannot be
// read, or lines that make no sense, are ignored (the items are measured again and the
// file is written anew). A path that is, or links to, anything but a regular file (a
// link to a device switches the cache off) is neither read nor replaced: nothing is
// kept between runs. Used by one thread at a time.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>

#include "rules/loudness/loudness_rules.h"

namespace analysis {

class LoudnessCache {
 public:
  explicit LoudnessCache(std::string file) : file_(std::move(file)) {}

  // $XDG_CACHE_HOME/zarbel/loudness (~/.cache/zarbel/loudness without it).
  static std::string DefaultFile();

  // Reads the file; returns the number of entries taken from it.
  std::size_t Load();
  // The measurement kept for exactly this file (same size and modification time).
  std::optional<Loudness> Find(const CacheKey& key) const;
  void Put(const CacheKey& key, const Loudness& loudness);
  bool Dirty() const { return dirty_; }
  // Replaces the file in one step, making its folder when needed. False on failure;
  // the entries stay and a later Save tries again.
  bool Save();
  std::size_t Size() const { return entries_.size(); }

 private:
  std::string file_;
  std::unordered_map<std::string, std::pair<CacheKey, Loudness>> entries_;  // by path
  bool dirty_ = false;
};

}  // namespace analysis
