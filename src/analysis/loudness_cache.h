// SPDX-License-Identifier: GPL-3.0-or-later
// The measurements kept between runs: one text file under the user's cache folder, a
// header and then one line per measurement, keyed by path, size and modification time;
// a later line for a path stands over an earlier one. New measurements are appended, so
// what is written grows with what is measured; the file is written afresh (compacted)
// once most of its lines have been replaced, and when it was unreadable, older or cut
// short. A file that cannot be read, or lines that make no sense, are ignored (the items
// are measured again). A path that is, or links to, anything but a regular file (a link
// to a device switches the cache off) is neither read, appended to nor replaced: nothing
// is kept between runs. Used by one thread at a time.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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
  // Something is not in the file yet.
  bool Dirty() const { return rewrite_ || !unwritten_.empty(); }
  // Appends what was put since the last save, or writes the whole file in one step
  // (making its folder when needed) when it has to be written afresh. False on failure:
  // the entries stay, and a later Save tries again; for a path that is no regular file,
  // nothing is kept for a later one either.
  bool Save();
  std::size_t Size() const { return entries_.size(); }
  // Bytes this cache has written to its file so far.
  unsigned long long Written() const { return written_; }

 private:
  bool Rewrite();
  bool Append();

  std::string file_;
  std::unordered_map<std::string, std::pair<CacheKey, Loudness>> entries_;  // by path
  std::vector<std::string> unwritten_;  // lines put since the last save
  std::size_t lines_ = 0;               // measurement lines in the file, stale ones too
  bool rewrite_ = false;                // the file is written afresh at the next save
  unsigned long long written_ = 0;
};

}  // namespace analysis
