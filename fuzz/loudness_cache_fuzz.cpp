// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the loudness cache's lines: a line taken in any
// version is written in the current one and read back as the same measurement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/loudness/loudness_rules.h"

using namespace analysis;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int version = 1 + data[0] % 2;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CacheVersionOf(text);
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    CacheKey key;
    Loudness loudness;
    if (!ParseCacheLine(line, &key, &loudness, version)) continue;
    const std::string written = FormatCacheLine(key, loudness);
    CacheKey keyBack;
    Loudness back;
    Check(ParseCacheLine(written, &keyBack, &back));
    Check(keyBack == key);
    Check(FormatCacheLine(keyBack, back) == written);
  }
  return 0;
}
