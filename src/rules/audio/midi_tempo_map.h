// SPDX-License-Identifier: GPL-3.0-or-later
// The timing of a Standard MIDI File: its length in milliseconds (tempo changes
// included) and the conversion between milliseconds and ticks for seeking.
// Pure logic on bytes; any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zarbel::audio {

// The Standard MIDI File inside `data`: the bytes themselves when they start
// with "MThd", the "data" chunk of a RIFF RMID wrapper, or nothing.
std::optional<std::vector<std::uint8_t>> ExtractSmf(const std::uint8_t* data, std::size_t size);

class MidiTempoMap {
 public:
  // Reads the header and every track of a Standard MIDI File. A track cut short
  // ends at its last whole event. Nullopt when the header is unusable or no
  // track holds an event.
  static std::optional<MidiTempoMap> Parse(const std::uint8_t* data, std::size_t size);

  // Time from the start to the last event of the longest track.
  double LengthMs() const { return TickToMs(lastTick_); }
  std::uint64_t LastTick() const { return lastTick_; }
  // Time from the start to the last note-off (or note-on), or to the last event
  // when a note is still held there; 0 without notes. From here on the last notes
  // fade.
  double LastNoteMs() const { return TickToMs(lastNoteTick_); }

  // Ticks counted in frames of SMPTE time code rather than in beats.
  bool FrameBased() const { return frameBased_; }

  double TickToMs(std::uint64_t tick) const;
  // The first tick at or after `ms` (clamped to 0..LastTick()).
  std::uint64_t MsToTick(double ms) const;

 private:
  struct Segment {
    std::uint64_t tick;  // where this tempo starts
    double ms;           // the time of that tick
    double msPerTick;
  };
  std::vector<Segment> segments_;  // sorted by tick, first at tick 0
  std::uint64_t lastTick_ = 0;
  std::uint64_t lastNoteTick_ = 0;
  bool frameBased_ = false;
};

}  // namespace zarbel::audio
