// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_songs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {

// Standard MIDI files store numbers with the high byte first, RIFF with the low byte first, hence
// the two writers.
void Be32(Bytes* b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b->push_back(std::uint8_t(v >> s));
}
void Le32(Bytes* b, std::uint32_t v) {
  for (int s = 0; s <= 24; s += 8) b->push_back(std::uint8_t(v >> s));
}
void Tag(Bytes* b, const char* four) { b->insert(b->end(), four, four + 4); }

}  // namespace

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector may have a null data pointer, so fwrite is skipped for it.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may fail to reach the disk only at fclose, so its result counts too. It is
  // called first, so the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteBytes(path, Bytes(text.begin(), text.end()));
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// MIDI stores times in groups of seven bits, highest group first, with the top bit set on all but
// the last byte: 480 becomes 83 60 in hex. Five groups are enough for 32 bits.
void MidiTrack::Delta(std::uint32_t delta) {
  std::uint8_t groups[5];
  int n = 0;
  // The body runs at least once, so a delta of 0 still writes its one byte.
  do {
    groups[n++] = delta & 0x7F;
    delta >>= 7;
  } while (delta);
  while (n--) bytes_.push_back(std::uint8_t(groups[n] | (n ? 0x80 : 0)));
}

MidiTrack& MidiTrack::Raw(std::uint32_t delta, const Bytes& event) {
  Delta(delta);
  bytes_.insert(bytes_.end(), event.begin(), event.end());
  return *this;
}
// The tempo is in microseconds per quarter note and is cut to 24 bits; 500000 is written as 07 A1
// 20.
MidiTrack& MidiTrack::Tempo(std::uint32_t delta, std::uint32_t us) {
  return Raw(delta,
             {0xFF, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)});
}
// The channel shares a byte with the event type, so it must be 0 to 15; the program must stay
// below 128, or it would read as a status byte.
MidiTrack& MidiTrack::Program(std::uint32_t delta, int channel, int program) {
  return Raw(delta, {std::uint8_t(0xC0 | channel), std::uint8_t(program)});
}
MidiTrack& MidiTrack::NoteOn(std::uint32_t delta, int channel, int key, int velocity) {
  return Raw(delta, {std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(velocity)});
}
MidiTrack& MidiTrack::NoteOff(std::uint32_t delta, int channel, int key) {
  return Raw(delta, {std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
}
// A track needs this as its last event; MidiFile does not add it.
MidiTrack& MidiTrack::End(std::uint32_t delta) { return Raw(delta, {0xFF, 0x2F, 0x00}); }

Bytes MidiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
  Bytes b;
  Tag(&b, "MThd");
  Be32(&b, 6);
  b.push_back(0);
  // Format 0 is for a single track, format 1 for tracks played together.
  b.push_back(tracks.size() == 1 ? 0 : 1);
  b.push_back(std::uint8_t(tracks.size() >> 8));
  b.push_back(std::uint8_t(tracks.size()));
  b.push_back(std::uint8_t(ticksPerQuarter >> 8));
  b.push_back(std::uint8_t(ticksPerQuarter));
  for (const MidiTrack& t : tracks) {
    Tag(&b, "MTrk");
    Be32(&b, std::uint32_t(t.bytes().size()));
    b.insert(b.end(), t.bytes().begin(), t.bytes().end());
  }
  return b;
}

Bytes RmidFile(const Bytes& smf) {
  Bytes b;
  Tag(&b, "RIFF");
  // The RIFF size counts what follows it: the form type, the data header, the contents and a pad
  // byte for odd lengths. For 21 bytes that is 4 + 8 + 21 + 1 = 34, while the data chunk still
  // states 21.
  Le32(&b, std::uint32_t(4 + 8 + smf.size() + (smf.size() & 1)));
  Tag(&b, "RMID");
  Tag(&b, "data");
  Le32(&b, std::uint32_t(smf.size()));
  b.insert(b.end(), smf.begin(), smf.end());
  if (smf.size() & 1) b.push_back(0);
  return b;
}

// At 480 ticks per quarter, key 69 sounds from 0 to 0.5 s. The tempo halves at tick 960 (1 s), so
// key 71 sounds from 2 to 2.5 s and the track ends at 3 s.
Bytes TwoFluteNotes() {
  constexpr int kFlute = 73;
  MidiTrack t;
  t.Tempo(0, 500000)
      .Program(0, 0, kFlute)
      .NoteOn(0, 0, 69, 100)
      .NoteOff(480, 0, 69)
      .Tempo(480, 1000000)
      .NoteOn(480, 0, 71, 100)
      .NoteOff(240, 0, 71)
      .End(240);
  return MidiFile({t}, 480);
}

Bytes TinyMod(int period, int samplesPerCycle, int rows, int silentFrom) {
  const int cycles = 8;
  const int sampleBytes = samplesPerCycle * cycles;
  Bytes b(20, 0);  // title
  std::memcpy(b.data(), "zarbel test", 11);
  for (int s = 0; s < 31; ++s) {
    Bytes header(30, 0);
    if (s == 0) {
      std::memcpy(header.data(), "sine", 4);
      int words = sampleBytes / 2;
      header[22] = std::uint8_t(words >> 8);
      header[23] = std::uint8_t(words);
      header[24] = 0;               // finetune
      header[25] = 64;              // volume
      header[26] = header[27] = 0;  // loop start
      header[28] = std::uint8_t(words >> 8);
      header[29] = std::uint8_t(words);
    }
    b.insert(b.end(), header.begin(), header.end());
  }
  b.push_back(1);  // song length: one order
  b.push_back(127);
  Bytes orders(128, 0);
  b.insert(b.end(), orders.begin(), orders.end());
  Tag(&b, "M.K.");
  Bytes pattern(64 * 4 * 4, 0);
  auto cell = [&](int row, int channel) { return pattern.data() + (row * 4 + channel) * 4; };
  std::uint8_t* note = cell(0, 0);
  note[0] = std::uint8_t((period >> 8) & 0x0F);  // sample 1: high nibble 0
  note[1] = std::uint8_t(period);
  note[2] = 0x10;                                     // sample 1, no effect
  if (silentFrom > 0) cell(silentFrom, 0)[2] = 0x0C;  // volume 0 (the parameter byte is 0)
  std::uint8_t* brk = cell(rows - 1, 1);
  brk[2] = 0x0D;  // pattern break after this row
  b.insert(b.end(), pattern.begin(), pattern.end());
  for (int i = 0; i < sampleBytes; ++i) {
    b.push_back(
        std::uint8_t(std::int8_t(std::lround(100 * std::sin(2 * M_PI * i / samplesPerCycle)))));
  }
  return b;
}

Bytes CdTone(double seconds, double frequency, double amplitude) {
  long frames = std::lround(seconds * 44100);
  // Rounded up to whole sectors of 588 frames, or 2352 bytes; the rest of the last sector stays
  // silent. One second fills exactly 75 sectors.
  long sectors = (frames + 587) / 588;
  Bytes b(std::size_t(sectors) * 2352, 0);
  for (long i = 0; i < frames; ++i) {
    // `amplitude` must not exceed 1, or the peaks would not fit 16 bits.
    auto v =
        std::int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * frequency * i / 44100.0)));
    for (int c = 0; c < 2; ++c) {
      b[std::size_t(i) * 4 + c * 2] = std::uint8_t(std::uint16_t(v) & 0xFF);
      b[std::size_t(i) * 4 + c * 2 + 1] = std::uint8_t(std::uint16_t(v) >> 8);
    }
  }
  return b;
}

std::vector<float> Drain(zarbel::audio::Decoder& decoder, long maxFrames) {
  std::vector<float> out;
  std::vector<float> chunk(2 * 4096);
  // The limit is checked only before each read, so the result can exceed maxFrames by part of a
  // block. It also ends the loop for a decoder that never runs out.
  while (long(out.size() / 2) < maxFrames) {
    long n = decoder.Read(chunk.data(), 4096);
    if (n <= 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + 2 * n);
  }
  return out;
}

double Peak(const std::vector<float>& stereo) {
  double peak = 0;
  for (float v : stereo) peak = std::max(peak, double(std::fabs(v)));
  return peak;
}

// Averages over both channels. An end past the data is clamped, and an empty range gives 0.
double Rms(const std::vector<float>& stereo, long from, long to) {
  to = std::min<long>(to, long(stereo.size() / 2));
  if (to <= from) return 0;
  double sum = 0;
  for (long i = 2 * from; i < 2 * to; ++i) sum += double(stereo[i]) * stereo[i];
  return std::sqrt(sum / double(2 * (to - from)));
}

// The Goertzel algorithm: measures one frequency in the left channel without a full transform. The
// final scaling gives about 0.5 for a sine of amplitude 0.5 over many cycles.
double ToneAmplitude(const std::vector<float>& stereo, long from, long to, double frequency) {
  to = std::min<long>(to, long(stereo.size() / 2));
  if (to <= from) return 0;
  const double c = 2 * std::cos(2 * M_PI * frequency / 44100.0);
  double s1 = 0, s2 = 0;
  for (long i = from; i < to; ++i) {
    double s0 = stereo[2 * i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // Rounding can leave the power slightly below zero, which sqrt would turn into NaN.
  return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

// The result counts from the start of the buffer, not from `from`; -1 means nothing exceeded the
// threshold.
long FirstLoudFrame(const std::vector<float>& stereo, long from, float threshold) {
  for (long i = from; i < long(stereo.size() / 2); ++i) {
    if (std::fabs(stereo[2 * i]) > threshold || std::fabs(stereo[2 * i + 1]) > threshold) return i;
  }
  return -1;
}

}  // namespace testsupport
