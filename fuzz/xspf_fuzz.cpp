// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the XSPF reader: the entries do not depend on how the text
// arrives in chunks, every track has a location, and a text past the limit gives nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/xspf.h"

namespace {

const std::string kPlaylist = "/fuzz/lists/mix.xspf";

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SomeExist(const std::string& path) { return path.size() % 3 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = text.empty() ? 0 : data[0] % (text.size() + 1);

  bool isXspf = false;
  const std::vector<XspfTrack> tracks = ReadXspfTracks(text, &isXspf);
  for (const XspfTrack& t : tracks) Check(!t.location.empty() && t.durationMs >= -1);

  XspfReader whole(kPlaylist, '/', text.size(), SomeExist);
  whole.Feed(text);
  whole.Finish();
  XspfReader chunked(kPlaylist, '/', text.size(), SomeExist);
  chunked.Feed(text.substr(0, split));
  chunked.Feed(text.substr(split));
  chunked.Finish();
  Check(whole.IsXspf() == isXspf && chunked.IsXspf() == isXspf);
  Check(whole.Entries().size() == chunked.Entries().size());
  Check(whole.Entries().size() <= tracks.size());
  for (size_t i = 0; i < whole.Entries().size(); ++i)
    Check(whole.Entries()[i].path == chunked.Entries()[i].path);

  if (!text.empty()) {
    XspfReader tooLong(kPlaylist, '/', text.size() - 1, SomeExist);
    tooLong.Feed(text);
    tooLong.Finish();
    Check(tooLong.Entries().empty());
  }
  return 0;
}
