// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the disc-image description readers as a CUE sheet and as a
// TOC file. A TOC renamed with its own names must come out as it went in, apart from
// escapes inside the renamed strings; renaming finds the same names a second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/audio/cd_image_text.h"

using namespace zarbel::audio;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const CueFile& file : CueDataFiles(text)) {
    Check(file.name.size() <= size && file.type.size() <= size);
    ResolveAgainst("/discs", file.name);
  }

  // Plain names need no escaping, so a second pass over the renamed text finds exactly
  // the new names, once each, in the same order.
  const TocRename renamed =
      RenameTocDataFiles(text, [](std::size_t i) { return "n" + std::to_string(i); });
  Check(renamed.trackFiles.size() <= size);
  const TocRename again =
      RenameTocDataFiles(renamed.text, [](std::size_t i) { return "n" + std::to_string(i); });
  Check(again.names.size() == renamed.names.size());
  for (std::size_t i = 0; i < again.names.size(); ++i)
    Check(again.names[i] == "n" + std::to_string(i));
  Check(again.text == renamed.text);
  return 0;
}
