// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the PLS reader and to the reader that tells the two kinds of
// playlist apart: results do not depend on how the text is split into chunks, and every
// PLS entry is a left-deck entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/playlist_text.h"
#include "rules/playlist/pls.h"

namespace {

const std::string kPlaylist = "/fuzz/lists/radio.pls";

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Same(const std::vector<PlaylistEntry>& a, const std::vector<PlaylistEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].rightDeck != b[i].rightDeck) return false;
  }
  return true;
}

bool SomeExist(const std::string& path) { return path.size() % 3 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = text.empty() ? 0 : data[0] % (text.size() + 1);

  const std::vector<PlaylistEntry> whole = ReadPls(text, kPlaylist, '/', SomeExist);
  PlsReader chunked(kPlaylist, '/', 16383, SomeExist);
  chunked.Feed(text.substr(0, split));
  chunked.Feed(text.substr(split));
  chunked.Finish();
  Check(Same(whole, chunked.Entries()));
  for (const PlaylistEntry& e : whole) Check(!e.rightDeck);

  PlaylistTextReader any(kPlaylist, SomeExist);
  any.Feed(text.substr(0, split));
  any.Feed(text.substr(split));
  any.Finish();
  PlaylistTextReader anyWhole(kPlaylist, SomeExist);
  anyWhole.Feed(text);
  anyWhole.Finish();
  Check(any.Format() == anyWhole.Format() && Same(any.Entries(), anyWhole.Entries()));
  Check(any.Format() != PlaylistFormat::Unknown);
  if (any.Format() == PlaylistFormat::Pls) Check(Same(any.Entries(), whole));
  return 0;
}
