// SPDX-License-Identifier: GPL-3.0-or-later
// Test material for the song and CD decoders, written by the tests themselves:
// MIDI files, a small tracker module, raw CD audio; and measures of what a
// decoder delivers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/decoder.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

bool WriteBytes(const std::string& path, const Bytes& bytes);
bool WriteText(const std::string& path, const std::string& text);
// The whole file as bytes; empty when it cannot be read.
std::string ReadText(const std::string& path);

// One track of a Standard MIDI File; deltas in ticks.
class MidiTrack {
 public:
  MidiTrack& Tempo(std::uint32_t delta, std::uint32_t usPerQuarter);
  MidiTrack& Program(std::uint32_t delta, int channel, int program);
  MidiTrack& NoteOn(std::uint32_t delta, int channel, int key, int velocity);
  MidiTrack& NoteOff(std::uint32_t delta, int channel, int key);
  MidiTrack& Raw(std::uint32_t delta, const Bytes& event);  // an event as written
  MidiTrack& End(std::uint32_t delta);
  const Bytes& bytes() const { return bytes_; }

 private:
  void Delta(std::uint32_t delta);
  Bytes bytes_;
};

// A format-1 file (format 0 with one track) with `ticksPerQuarter`.
Bytes MidiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter);
// The same file inside a RIFF RMID wrapper.
Bytes RmidFile(const Bytes& smf);

// A flute A (440 Hz) for half a second at 120 BPM; then 60 BPM from 1 s, and a
// flute B (493.9 Hz) from 2 s to 2.5 s; the file ends at 3 s.
Bytes TwoFluteNotes();

// A four-channel module ("M.K.") with one looping sine sample of
// `samplesPerCycle` 8-bit samples and one pattern: the note of Amiga period
// `period` on channel 1 at row 0, the pattern broken after `rows` rows, speed 6
// at 125 BPM (each row 20 ms x 6). Played once it lasts rows * 120 ms. From row
// `silentFrom` on (when given) the note is held at volume 0.
Bytes TinyMod(int period, int samplesPerCycle, int rows, int silentFrom = -1);

// Raw CD audio: `seconds` of a stereo sine at `frequency`, 16-bit little-endian,
// padded with silence to whole 2352-byte sectors.
Bytes CdTone(double seconds, double frequency, double amplitude);

// Everything a decoder delivers until it ends (at most `maxFrames` frames).
std::vector<float> Drain(zarbel::audio::Decoder& decoder, long maxFrames = 44100L * 600);

// Measures on interleaved stereo at 44 100 Hz, over frames [from, to).
double Peak(const std::vector<float>& stereo);
double Rms(const std::vector<float>& stereo, long from, long to);
// The amplitude of the left channel's component at `frequency` (Goertzel).
double ToneAmplitude(const std::vector<float>& stereo, long from, long to, double frequency);
// The first frame at or after `from` whose left or right magnitude exceeds `threshold`, or -1.
long FirstLoudFrame(const std::vector<float>& stereo, long from, float threshold);

}  // namespace testsupport
