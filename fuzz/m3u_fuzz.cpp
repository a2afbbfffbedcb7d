// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the M3U reader and checks what must always hold: the result
// does not depend on how the text is split into chunks, every entry is a full path (or
// empty, an address or a drive-letter path, which are kept as written), and entries
// written and read back come out the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/m3u.h"
#include "rules/playlist/save_rules.h"
#include "rules/playlist/web_address.h"

namespace {

const std::string kPlaylist = "/fuzz/lists/party.m3u";

bool SameEntries(const std::vector<M3uEntry>& a, const std::vector<M3uEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].rightDeck != b[i].rightDeck) return false;
  }
  return true;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool KeptAsWritten(const std::string& path) {
  const bool driveLetter =
      path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  return driveLetter || IsWebAddress(path);
}

// Some names exist and others do not, the same way for every run of one input.
bool SomeExist(const std::string& path) { return path.size() % 3 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks a short line limit now and then, so that over-long lines
  // are taken in pieces; the second picks where the text is split.
  const size_t maxLine = data[0] < 64 ? 1 + data[0] : kM3uMaxLine;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = text.empty() ? 0 : data[1] % (text.size() + 1);

  const std::vector<M3uEntry> whole = ReadM3u(text, kPlaylist, '/', maxLine);
  M3uReader chunked(kPlaylist, '/', maxLine);
  chunked.Feed(text.substr(0, split));
  chunked.Feed(text.substr(split));
  chunked.Finish();
  Check(SameEntries(whole, chunked.Entries()));
  for (const M3uEntry& e : whole)
    Check(e.path.empty() || e.path[0] == '/' || KeptAsWritten(e.path));

  // With some files existing the reader picks other forms, but never fails.
  ReadM3u(text, kPlaylist, '/', maxLine, SomeExist);
  ReadM3u(text, "C:\\lists\\party.m3u", '\\', maxLine);

  // Written and read back: the same entries, paths that cannot be written left out.
  std::vector<M3uTrack> left, right;
  for (const M3uEntry& e : whole) {
    if (e.path.size() > 4096) continue;
    (e.rightDeck ? right : left).push_back({e.path, 0});
  }
  SplitUnwritable(left);
  SplitUnwritable(right);
  const std::string written = WriteM3u(left, right, kPlaylist);
  // Read back as written: with other files there, a line may lead to one of them instead,
  // as it is meant to.
  const std::vector<M3uEntry> back = ReadM3u(written, kPlaylist, '/', kM3uMaxLine);
  std::vector<M3uTrack> backLeft, backRight;
  for (const M3uEntry& e : back) (e.rightDeck ? backRight : backLeft).push_back({e.path, 0});
  Check(backLeft.size() == left.size() && backRight.size() == right.size());
  for (size_t i = 0; i < left.size(); ++i) Check(backLeft[i].path == left[i].path);
  for (size_t i = 0; i < right.size(); ++i) Check(backRight[i].path == right[i].path);
  return 0;
}
