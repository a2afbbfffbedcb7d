// SPDX-License-Identifier: GPL-3.0-or-later
// Test material made at run time: tone files of known pitch, level and length.
#pragma once
#include <string>

namespace testsupport {

// A new temporary folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ToneSpec {
  double seconds = 2.0;
  double frequency = 440.0;
  double amplitude = 0.5;  // peak, 0..1
  int sampleRate = 44100;
  int channels = 2;
  std::string artist;  // written as a tag when not empty
  std::string title;
  std::string extraArgs;    // extra ffmpeg output options, e.g. "-b:a 320k"
  double leadSilence = 0;   // seconds of silence before the tone
  double trailSilence = 0;  // and after it
};

// A sine of `rmsDb` dBFS RMS on both sides, between `lead` and `trail` seconds of silence.
ToneSpec TonePart(double rmsDb, double frequency, double lead, double body, double trail);

// Writes a sine tone with ffmpeg to `path`; the container and codec follow the
// extension (.wav .mp3 .flac .ogg .opus .m4a .wma). Returns false on failure.
bool MakeTone(const std::string& path, const ToneSpec& spec);

// Runs a shell command quietly; true when it exits with 0.
bool RunQuiet(const std::string& command);

// Single-quotes a string for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace testsupport
