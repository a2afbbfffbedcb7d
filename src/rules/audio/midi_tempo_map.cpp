// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/midi_tempo_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zarbel::audio {
namespace {

// Turns the bytes of a Standard MIDI File into a table that converts between ticks and
// milliseconds. Parse checks the header, then hands each MTrk chunk to ScanTrack, which adds to
// one tempo list and one NoteTrace shared by all tracks, since a tempo set in one track governs
// the others too. The list, sorted by tick, becomes segments that each hold a start tick, its time
// and the length of a tick. TickToMs and MsToTick look up the segment by binary search.
// Frame-based files get a single segment, and their tempo events are ignored.
constexpr std::uint32_t kDefaultUsPerQuarter = 500000;  // 120 beats per minute

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}
std::uint32_t Le32(const std::uint8_t* p) {
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) |
         p[0];
}

// Reads from a span without ever passing its end.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
  bool AtEnd() const { return p_ >= end_; }
  bool Byte(std::uint8_t* b) {
    if (p_ >= end_) return false;
    *b = *p_++;
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  bool VarLen(std::uint32_t* v) {
    *v = 0;
    // Each byte adds seven bits below those already read: 0x81 0x48 gives (1 << 7) | 72 = 200. If
    // the fourth byte still has its top bit set, the read fails.
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(&b)) return false;
      *v = (*v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(std::uint32_t n) {
    // Compares against the bytes left instead of forming p_ + n first, which could point past the
    // end.
    if (std::size_t(end_ - p_) < n) return false;
    p_ += n;
    return true;
  }
  const std::uint8_t* Here() const { return p_; }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

struct TempoEvent {
  std::uint64_t tick;
  std::uint32_t usPerQuarter;
};

// The notes of a file as far as its length cares: when the last one began or
// ended, and how many are still held (per channel and key, across tracks).
struct NoteTrace {
  std::uint64_t lastTick = 0;
  std::array<std::uint16_t, 16 * 128> held{};
  void Event(std::uint64_t tick, std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
    // Note-off (0x8n) and note-on (0x9n) differ only in the bit that this mask drops.
    if ((status & 0xE0) != 0x80 || key > 127) return;  // not a note
    lastTick = std::max(lastTick, tick);
    std::uint16_t& n = held[(status & 0x0F) * 128 + key];
    // A note-on with velocity 0 is a release. Counting lets a key struck twice need two releases,
    // and a stray release leaves the count at 0.
    if ((status & 0xF0) == 0x90 && velocity > 0) ++n;
    else if (n > 0) --n;
  }
  bool AnyHeld() const {
    return std::any_of(held.begin(), held.end(), [](std::uint16_t n) { return n > 0; });
  }
};

// Walks one track. Returns the tick of its last whole event, or nullopt when it
// holds none. Stops at the end-of-track event or at the first damaged event.
std::optional<std::uint64_t> ScanTrack(Reader in, std::vector<TempoEvent>* tempos,
                                       NoteTrace* notes) {
  std::optional<std::uint64_t> last;
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!in.AtEnd()) {
    std::uint32_t delta;
    std::uint8_t status;
    if (!in.VarLen(&delta) || !in.Byte(&status)) break;
    // Kept apart from `tick` until the event has been read whole, so the delta of a damaged event
    // never lengthens the track.
    std::uint64_t at = tick + delta;
    if (status == 0xFF) {
      std::uint8_t type;
      std::uint32_t len;
      if (!in.Byte(&type) || !in.VarLen(&len)) break;
      const std::uint8_t* body = in.Here();
      if (!in.Skip(len)) break;
      // Meta and system exclusive events cancel running status: a data byte straight after one
      // ends the scan.
      running = 0;
      if (type == 0x51 && len == 3) {
        std::uint32_t us = (std::uint32_t(body[0]) << 16) | (std::uint32_t(body[1]) << 8) | body[2];
        // A tempo of zero would give ticks of no length, and MsToTick divides by that length.
        if (us > 0) tempos->push_back({at, us});
      }
      tick = at;
      last = tick;
      if (type == 0x2F) break;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t len;
      if (!in.VarLen(&len) || !in.Skip(len)) break;
      running = 0;
      tick = at;
      last = tick;
      continue;
    }
    if (status > 0xF0) break;  // no other system message belongs in a file
    // Program change (0xCn) and channel pressure (0xDn) carry one data byte, the other channel
    // messages two.
    auto oneDataByte = [](std::uint8_t st) { return (st & 0xF0) == 0xC0 || (st & 0xF0) == 0xD0; };
    std::uint8_t data[2] = {0, 0};
    if (status < 0x80) {
      // Running status: the byte just read was the first data byte.
      if (!running) break;
      data[0] = status;
      if (!oneDataByte(running) && !in.Byte(&data[1])) break;
    } else {
      running = status;
      if (!in.Byte(&data[0]) || (!oneDataByte(status) && !in.Byte(&data[1]))) break;
    }
    notes->Event(at, running, data[0], data[1]);
    tick = at;
    last = tick;
  }
  return last;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ExtractSmf(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0)
    return std::vector<std::uint8_t>(data, data + size);
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "RMID", 4) != 0) {
    return std::nullopt;
  }
  std::size_t pos = 12;
  // `pos` never exceeds `size`, so the subtraction cannot wrap.
  while (size - pos >= 8) {
    std::uint32_t len = Le32(data + pos + 4);
    std::size_t bodyAt = pos + 8;
    std::size_t avail = size - bodyAt;
    if (std::memcmp(data + pos, "data", 4) == 0) {
      std::size_t n = std::min<std::size_t>(len, avail);
      return std::vector<std::uint8_t>(data + bodyAt, data + bodyAt + n);
    }
    // RIFF bodies are padded to an even length: one of 5 bytes takes up 6.
    std::size_t padded = std::size_t(len) + (len & 1);
    if (padded > avail) break;
    pos = bodyAt + padded;
  }
  return std::nullopt;
}

std::optional<MidiTempoMap> MidiTempoMap::Parse(const std::uint8_t* data, std::size_t size) {
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return std::nullopt;
  std::uint32_t headerLen = Be32(data + 4);
  // The upper bound keeps the first chunk position, 8 + headerLen, within the data; the size check
  // above keeps size - 8 from wrapping.
  if (headerLen < 6 || headerLen > size - 8) return std::nullopt;
  std::uint16_t division = std::uint16_t((data[12] << 8) | data[13]);

  MidiTempoMap map;
  bool smpte = division & 0x8000;
  double smpteMsPerTick = 0;
  if (smpte) {
    // The high byte is the frame rate negated: 0xE728 means 25 frames of 40 ticks, so 1000 / (25 *
    // 40) = 1 ms per tick.
    int fps = -static_cast<std::int8_t>(division >> 8);
    int ticksPerFrame = division & 0xFF;
    if (fps <= 0 || ticksPerFrame == 0) return std::nullopt;
    // A rate of 29 stands for 29.97 frames per second.
    double realFps = fps == 29 ? 30000.0 / 1001.0 : fps;
    smpteMsPerTick = 1000.0 / (realFps * ticksPerFrame);
  } else if (division == 0) {
    return std::nullopt;
  }

  std::vector<TempoEvent> tempos;
  NoteTrace notes;
  std::optional<std::uint64_t> last;
  std::size_t pos = 8 + headerLen;
  while (size - pos >= 8) {
    std::uint32_t len = Be32(data + pos + 4);
    std::size_t bodyAt = pos + 8;
    // Clamping lets a truncated last track still be scanned, and keeps `pos` from passing `size`.
    std::size_t n = std::min<std::size_t>(len, size - bodyAt);
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      auto trackLast = ScanTrack(Reader(data + bodyAt, n), &tempos, &notes);
      if (trackLast) last = std::max(last.value_or(0), *trackLast);
    }
    pos = bodyAt + n;
  }
  if (!last) return std::nullopt;
  map.lastTick_ = *last;
  // A note still held at the end is let go there.
  map.lastNoteTick_ = notes.AnyHeld() ? map.lastTick_ : std::min(notes.lastTick, map.lastTick_);

  if (smpte) {
    map.frameBased_ = true;
    map.segments_.push_back({0, 0.0, smpteMsPerTick});
    return map;
  }
  // Tracks may list tempo changes at the same tick; the later track wins.
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });
  auto msPerTick = [division](std::uint32_t us) { return us / 1000.0 / division; };
  map.segments_.push_back({0, 0.0, msPerTick(kDefaultUsPerQuarter)});
  for (const TempoEvent& t : tempos) {
    Segment& back = map.segments_.back();
    // A tempo at tick 0 replaces the default, and a later one at an equal tick overwrites the
    // earlier, so segment ticks strictly rise.
    if (t.tick == back.tick) {
      back.msPerTick = msPerTick(t.usPerQuarter);
    } else {
      // With 480 ticks per quarter at the default tempo, a change at tick 960 starts at 960 * 500
      // / 480 = 1000 ms.
      double ms = back.ms + double(t.tick - back.tick) * back.msPerTick;
      map.segments_.push_back({t.tick, ms, msPerTick(t.usPerQuarter)});
    }
  }
  return map;
}

double MidiTempoMap::TickToMs(std::uint64_t tick) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                             [](std::uint64_t t, const Segment& s) { return t < s.tick; });
  const Segment& s = *(it - 1);  // the first segment starts at tick 0
  return s.ms + double(tick - s.tick) * s.msPerTick;
}

std::uint64_t MidiTempoMap::MsToTick(double ms) const {
  // Written as a negation so that NaN gives 0 as well.
  if (!(ms > 0)) return 0;
  auto it = std::upper_bound(segments_.begin(), segments_.end(), ms,
                             [](double m, const Segment& s) { return m < s.ms; });
  const Segment& s = *(it - 1);
  // The small allowance keeps rounding error from pushing a time that falls right on a tick up to
  // the next one.
  double ticks = std::ceil((ms - s.ms) / s.msPerTick - 1e-9);
  double tick = double(s.tick) + ticks;
  // Compared as doubles before the cast, because converting a value too large for the integer type
  // is undefined.
  if (tick >= double(lastTick_)) return lastTick_;
  return std::uint64_t(tick);
}

}  // namespace zarbel::audio
