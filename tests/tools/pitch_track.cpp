// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a recording (raw s16le stereo, 44 100 Hz) and prints one line per 100 ms window:
// "<start ms> <rms> <label>", where label is the candidate frequency (given as arguments)
// that holds most of the window's energy, "silence" below the level threshold, or "?".
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
double Goertzel(const std::vector<double>& x, double freq, double rate) {
  const double w = 2.0 * M_PI * freq / rate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (double v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (x.size() * x.size() / 4.0);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s recording.raw freq...\n", argv[0]);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) return 2;
  std::vector<double> freqs;
  for (int i = 2; i < argc; ++i) freqs.push_back(std::atof(argv[i]));
  const int rate = 44100;
  const size_t window = rate / 10;
  std::vector<short> frame(window * 2);
  long start = 0;
  while (std::fread(frame.data(), sizeof(short), frame.size(), in) == frame.size()) {
    std::vector<double> mono(window);
    double sum = 0;
    for (size_t i = 0; i < window; ++i) {
      mono[i] = (frame[2 * i] + frame[2 * i + 1]) / 65536.0;
      sum += mono[i] * mono[i];
    }
    const double rms = std::sqrt(sum / window);
    const char* label = "silence";
    char buf[32];
    if (rms > 0.005) {
      double best = 0, total = 0;
      size_t bestIndex = 0;
      for (size_t k = 0; k < freqs.size(); ++k) {
        const double p = Goertzel(mono, freqs[k], rate);
        total += p;
        if (p > best) {
          best = p;
          bestIndex = k;
        }
      }
      // Amplitude of the best candidate against the window's level.
      const double amplitude = std::sqrt(best);
      if (amplitude > 0.3 * rms) {
        std::snprintf(buf, sizeof buf, "%g", freqs[bestIndex]);
        label = buf;
      } else {
        label = "?";
      }
    }
    std::printf("%ld %.4f %s\n", start, rms, label);
    start += 100;
  }
  std::fclose(in);
  return 0;
}
