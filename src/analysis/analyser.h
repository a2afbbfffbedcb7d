// SPDX-License-Identifier: GPL-3.0-or-later
// Measures one playlist item: decodes it through the player's own decoders (so MIDI,
// tracker modules and CD tracks are measured as they sound) and feeds the samples to
// an EBU R128 meter. Any thread; nothing here touches the toolkit or the mixer.
#pragma once
#include <atomic>
#include <optional>
#include <string>

#include "rules/loudness/loudness_rules.h"

namespace analysis {

// What to measure. A CD track names its device or disc image and its number; the
// caller resolves the drive letter (a GUI-thread matter).
struct MeasureRequest {
  std::string path;      // the playlist entry, as given
  std::string cdDevice;  // CD tracks only
  int cdTrack = 0;       // CD tracks only: 1..99
};

// nullopt when the item cannot be decoded at all, or when `cancel` was set.
std::optional<Loudness> MeasureItem(const MeasureRequest& request, const std::atomic<bool>& cancel);

// The file a request's measurement depends on, with its size and modification time;
// nullopt when it is no regular file (a CD drive, a missing file): such items are not
// kept in the cache.
std::optional<CacheKey> CacheKeyOf(const MeasureRequest& request);

}  // namespace analysis
