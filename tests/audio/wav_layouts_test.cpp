// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files as other programs write them, byte by byte: the plain 16-byte format chunk
// of most recorders and scripting libraries, other sample sizes, the extensible header,
// and chunks before the data. Each must play its tone at its length.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;

// Builds one-second WAV files in memory from a table of layouts and plays each through the FSOUND
// stream calls. WavBytes makes the samples first, then the format fields, and wraps both in chunks
// whose sizes come from the finished strings, with Put writing the numbers. The test saves the
// bytes, opens them as a stream and measures length, level and pitch, so a misread header shows up
// in at least one of these.
struct Layout {
  const char* name;
  int channels;
  int bits;
  bool isFloat;
  bool extensible;
  bool listChunk;  // an odd-sized LIST chunk, padded, before "data"
};

// Low byte first, as RIFF wants: 44100 in 4 bytes becomes 44 ac 00 00. Negative samples arrive as
// two's complement, so cutting to 2 or 3 bytes keeps their sign.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// One second of a 440 Hz tone at half scale.
std::string WavBytes(const Layout& l) {
  const int rate = 44100, frames = rate;
  const int blockAlign = l.channels * l.bits / 8;
  std::string data;
  for (int i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 440 * i / rate);
    for (int c = 0; c < l.channels; ++c) {
      if (l.isFloat) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put(data, bits, 4);
      } else if (l.bits == 8) {
        // 8-bit WAV samples are unsigned around 128: 0.5 gives 128 + 64 = 192, and -0.5 gives 64.
        Put(data, static_cast<std::uint32_t>(128 + std::lround(v * 127)), 1);
      } else {
        // The largest positive sample, 32767 for 16 bits and 8388607 for 24.
        const long scale = (1L << (l.bits - 1)) - 1;
        Put(data, static_cast<std::uint32_t>(std::lround(v * scale)), l.bits / 8);
      }
    }
  }
  std::string fmt;
  // 0xFFFE says that the real format stands in the extension below.
  const int tag = l.extensible ? 0xFFFE : (l.isFloat ? 3 : 1);
  Put(fmt, tag, 2);
  Put(fmt, l.channels, 2);
  Put(fmt, rate, 4);
  Put(fmt, rate * blockAlign, 4);
  Put(fmt, blockAlign, 2);
  Put(fmt, l.bits, 2);
  if (l.extensible) {
    // The extension's size: 2 bytes of valid bits, 4 of speaker mask and 16 of subformat.
    Put(fmt, 22, 2);
    Put(fmt, l.bits, 2);
    Put(fmt, l.channels == 2 ? 3 : 4, 4);  // front left and right, or front centre
    const char* pcm = "\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
    const char* flt = "\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71";
    // The length is given because the bytes contain zeros, at which a plain append would stop.
    fmt.append(l.isFloat ? flt : pcm, 16);
  }
  std::string body = "WAVE";
  body += "fmt ";
  Put(body, static_cast<std::uint32_t>(fmt.size()), 4);
  body += fmt;
  if (l.listChunk) {
    const std::string info = "INFOISFT\x06\x00\x00\x00tool\x00\x00x";  // 21 bytes: odd
    body += "LIST";
    Put(body, static_cast<std::uint32_t>(info.size()), 4);
    body += info;
    // Chunks start at even offsets. The pad byte is not counted in the chunk's size, so a reader
    // has to skip it to find "data".
    body.push_back('\0');
  }
  body += "data";
  Put(body, static_cast<std::uint32_t>(data.size()), 4);
  body += data;
  std::string file = "RIFF";
  // Counts from "WAVE" on, without the 8 bytes before it: 4 + 24 + 8 + 176400 = 176436 for plain
  // 16-bit stereo.
  Put(file, static_cast<std::uint32_t>(body.size()), 4);
  return file + body;
}

class WavLayouts : public OfflineEngine {
 protected:
  TempDir dir_;
};

TEST_F(WavLayouts, EachPlaysItsToneAtItsLength) {
  const Layout kLayouts[] = {
      {"16-bit stereo, plain format chunk", 2, 16, false, false, false},
      {"16-bit mono, plain format chunk", 1, 16, false, false, false},
      {"8-bit unsigned stereo", 2, 8, false, false, false},
      {"24-bit stereo", 2, 24, false, false, false},
      {"32-bit float stereo", 2, 32, true, false, false},
      {"16-bit stereo, extensible", 2, 16, false, true, false},
      {"24-bit stereo, extensible", 2, 24, false, true, false},
      {"16-bit stereo, LIST chunk before data", 2, 16, false, false, true},
  };
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    // Several rows shorten to "16-bit.wav" and overwrite one another, which works because each
    // stream is closed before the next file is written.
    const std::string path = dir_.File(std::string(l.name).substr(0, 6) + ".wav");
    { std::ofstream(path, std::ios::binary) << WavBytes(l); }
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_NEAR(FSOUND_Stream_GetLengthMs(stream), 1000, 30);
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(channel, 0);
    const std::vector<float> out = Render(800);
    for (int side = 0; side < 2; ++side) {
      const Measure m = MeasureSide(out, side, 4410);
      // A sine of amplitude 0.5 has an RMS of about 0.354. The mono row must reach this on both
      // sides too.
      EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0), 0.03) << "side " << side;
      EXPECT_NEAR(m.hz, 440, 3) << "side " << side;
    }
    FSOUND_Stream_Close(stream);
  }
}

}  // namespace
}  // namespace audiotest
