// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the MIDI timing parser (as a bare file and inside an RMID
// wrapper) and checks what must always hold for a map it accepts: times grow with
// ticks, and a time converts to a tick inside the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rules/audio/midi_tempo_map.h"

using zarbel::audio::ExtractSmf;
using zarbel::audio::MidiTempoMap;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Exercise(const std::uint8_t* data, std::size_t size) {
  const auto map = MidiTempoMap::Parse(data, size);
  if (!map) return;
  const std::uint64_t last = map->LastTick();
  const double length = map->LengthMs();
  Check(!std::isnan(length) && length >= 0);
  double before = 0;
  for (std::uint64_t tick : {std::uint64_t(0), last / 3, last / 2, last}) {
    const double ms = map->TickToMs(tick);
    Check(ms >= before);
    before = ms;
    Check(map->MsToTick(ms) <= last);
  }
  Check(map->MsToTick(-1) == 0);
  Check(map->MsToTick(length * 2 + 1) == last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Exercise(data, size);
  if (const auto inner = ExtractSmf(data, size)) {
    Check(inner->size() <= size);
    Exercise(inner->data(), inner->size());
  }
  return 0;
}
