// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_media.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
  char pattern[] = "/tmp/zarbel-media-XXXXXX";
  const char* made = mkdtemp(pattern);
  path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

bool RunQuiet(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool MakeTone(const std::string& path, const ToneSpec& spec) {
  std::string side =
      std::to_string(spec.amplitude) + "*sin(2*PI*" + std::to_string(spec.frequency) + "*t)";
  // The factor is 1 inside the window and 0 outside it: a lead of 1 and a body of 2 seconds leave
  // the tone between 1 and 3.
  if (spec.leadSilence > 0 || spec.trailSilence > 0) {
    // Commas inside a filter's expression are escaped for the filter graph.
    side += "*between(t\\," + std::to_string(spec.leadSilence) + "\\," +
            std::to_string(spec.leadSilence + spec.seconds) + ")";
  }
  const double total = spec.leadSilence + spec.seconds + spec.trailSilence;
  std::ostringstream cmd;
  cmd << "ffmpeg -nostdin -y -hide_banner -loglevel error -f lavfi -i "
      << ShellQuote("aevalsrc=" + side + "|" + side + ":s=" + std::to_string(spec.sampleRate) +
                    ":d=" + std::to_string(total))
      << " -ac " << spec.channels;
  if (!spec.artist.empty()) cmd << " -metadata " << ShellQuote("artist=" + spec.artist);
  if (!spec.title.empty()) cmd << " -metadata " << ShellQuote("title=" + spec.title);
  // Left unquoted on purpose, so that the shell splits "-b:a 320k" into two arguments.
  if (!spec.extraArgs.empty()) cmd << " " << spec.extraArgs;
  cmd << " " << ShellQuote(path);
  return RunQuiet(cmd.str());
}

ToneSpec TonePart(double rmsDb, double frequency, double lead, double body, double trail) {
  ToneSpec spec;
  // A sine's peak is the square root of 2 times its RMS: -20 dB is 0.1 RMS, so the peak is about
  // 0.141. Above about -3 dB the peak would pass 1.
  spec.amplitude = std::pow(10.0, rmsDb / 20) * std::sqrt(2.0);
  spec.frequency = frequency;
  spec.seconds = body;
  spec.leadSilence = lead;
  spec.trailSilence = trail;
  return spec;
}

}  // namespace testsupport
