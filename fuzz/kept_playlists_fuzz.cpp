// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the kept playlists: selected rows always name
// entries, a file's mark and identity come only with a file named by its full path, and
// what is read, written again, reads back the same on each deck.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rules/playlist/kept_playlists.h"
#include "rules/playlist/save_rules.h"

namespace {

const std::string kState = "/fuzz/state/zarbel/playlists";

void Check(bool condition) {
  if (!condition) std::abort();
}

void Split(const KeptPlaylists& kept, std::vector<M3uTrack>* left, std::vector<M3uTrack>* right) {
  for (const PlaylistEntry& e : kept.entries)
    (e.rightDeck ? right : left)->push_back({e.path, 0, e.stopAfter});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<KeptPlaylists> kept = ParseKeptPlaylists(text, kState);
  if (!kept) return 0;
  KeptPlaylists again = *kept;
  Split(*kept, &again.left, &again.right);
  for (int row : kept->selectedLeft) Check(row >= 0 && row < static_cast<int>(again.left.size()));
  for (int row : kept->selectedRight) Check(row >= 0 && row < static_cast<int>(again.right.size()));
  if (kept->playlistFile.empty()) Check(!kept->modified && !kept->fileIdentity);
  else Check(kept->playlistFile[0] == '/');

  // Entries too long for a line of the file are not what the program keeps; those whose
  // paths hold a line break (a file URL may give one) are left out of what is written.
  for (const PlaylistEntry& e : kept->entries)
    if (e.path.size() > 4096) return 0;
  SplitUnwritable(again.left);
  SplitUnwritable(again.right);
  const std::optional<KeptPlaylists> back =
      ParseKeptPlaylists(FormatKeptPlaylists(again, kState), kState);
  Check(back.has_value());
  // Each deck's entries in their order (the two decks' entries are written in turn).
  std::vector<M3uTrack> left, right;
  Split(*back, &left, &right);
  Check(left.size() == again.left.size() && right.size() == again.right.size());
  for (size_t i = 0; i < left.size(); ++i)
    Check(left[i].path == again.left[i].path && left[i].stopAfter == again.left[i].stopAfter);
  for (size_t i = 0; i < right.size(); ++i)
    Check(right[i].path == again.right[i].path && right[i].stopAfter == again.right[i].stopAfter);
  Check(back->playlistFile == kept->playlistFile && back->modified == kept->modified);
  return 0;
}
