// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/onair/recording_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace onair {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would give as signed char.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A CUE field is one quoted line: quotes become apostrophes, line breaks spaces.
std::string Quoted(const std::string& text) {
  // A quote left in would end the field early, and a line break would start a new command in the
  // sheet.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '\'';
    else if (c == '\n' || c == '\r' || c == '\t') out += ' ';
    else out += c;
  }
  return out + "\"";
}

// mm:ss:ff, ff in the 75ths of a second a CUE sheet counts in.
std::string CueTime(std::uint64_t frames, int rate) {
  // Adding half the rate rounds to the nearest sector. At 44100 frames a second, 66150 frames are
  // 112.5 sectors, which become 113 and show as "00:01:38". Minutes run on past 59, and the rate
  // must not be 0.
  const std::uint64_t sectors =
      (frames * 75 + static_cast<std::uint64_t>(rate) / 2) / static_cast<std::uint64_t>(rate);
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(sectors / (75 * 60)),
                static_cast<unsigned long long>(sectors / 75 % 60),
                static_cast<unsigned long long>(sectors % 75));
  return text;
}

// The value of `key` in user-dirs.dirs text (KEY="$HOME/Music"), $HOME put in.
std::string UserDir(const std::string& text, const std::string& key, const std::string& home) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed directly by "=", so comment lines and longer
    // keys with the same beginning are skipped.
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // Only an absolute path is accepted; after a relative or empty value the search goes on with
    // the lines below.
    if (!value.empty() && value.front() == '/') return value;
  }
  return "";
}

}  // namespace

std::optional<Format> FormatOfName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder: "set.flac/mix" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  const std::string ext = Lower(name.substr(dot));
  if (ext == ".flac") return Format::kFlac;
  if (ext == ".ogg" || ext == ".oga") return Format::kVorbis;
  if (ext == ".opus") return Format::kOpus;
  if (ext == ".mp3") return Format::kMp3;
  return std::nullopt;
}

const char* ExtensionOf(Format format) {
  switch (format) {
    case Format::kVorbis:
      return ".ogg";
    case Format::kOpus:
      return ".opus";
    case Format::kMp3:
      return ".mp3";
    case Format::kFlac:
      // FLAC shares the return after the switch, which also gives the function a result on every
      // path. With no default case, compilers can warn when a new Format is not handled here.
      break;
  }
  return ".flac";
}

const char* FormatName(Format format) {
  switch (format) {
    case Format::kVorbis:
      return "Ogg Vorbis";
    case Format::kOpus:
      return "Opus";
    case Format::kMp3:
      return "MP3";
    case Format::kFlac:
      break;
  }
  return "FLAC";
}

std::string RecordingFileName(const std::tm& start, Format format) {
  char text[64];
  std::strftime(text, sizeof text, "Zarbel %Y-%m-%d %H-%M-%S", &start);
  return text + std::string(ExtensionOf(format));
}

std::string DefaultRecordingFolder(const std::string& xdgMusicDir, const std::string& userDirs,
                                   const std::string& home) {
  // A relative XDG_MUSIC_DIR is ignored just like an empty one, and the user-dirs text is asked
  // instead.
  std::string music = !xdgMusicDir.empty() && xdgMusicDir.front() == '/'
                          ? xdgMusicDir
                          : UserDir(userDirs, "XDG_MUSIC_DIR", home);
  // A music folder set to the home folder itself means the desktop has none.
  if (music.empty() || music == home || music == home + "/") music = home + "/Music";
  while (music.size() > 1 && music.back() == '/') music.pop_back();
  // Trailing slashes are gone by now, so "/data/Music/" gives "/data/Music/Zarbel".
  return music + "/Zarbel";
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // The extension is appended when there is none to replace: no dot at all, a dot only in a folder
  // name, or a dot that opens the file name. "mix.flac" becomes "mix.cue", but ".flac" becomes
  // ".flac.cue". An empty extension just strips the old one, as CueSheetText does for the sheet's
  // title.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    return path + extension;
  return path.substr(0, dot) + extension;
}

std::string CueSheetText(const std::string& fileName, Format format, std::uint64_t firstFrame,
                         int rate, const std::vector<CueTrack>& tracks) {
  std::string out = "TITLE " + Quoted(WithExtension(fileName, "")) + "\n";
  out += "FILE " + Quoted(fileName) + (format == Format::kMp3 ? " MP3\n" : " WAVE\n");
  // Of the tracks heard before the recording began, only the last is in it.
  std::size_t first = 0;
  // Relies on tracks being in order of atFrame. With firstFrame 1000 and tracks at 0, 600 and
  // 1500, first ends at 1: the track from 600 gets index 0 and the one from 1500 gets 500 frames.
  // When none began by firstFrame, first stays 0 and the whole list is kept.
  for (std::size_t i = 1; i < tracks.size(); ++i) {
    if (tracks[i].atFrame <= firstFrame) first = i;
  }
  int number = 0;
  for (std::size_t i = first; i < tracks.size(); ++i) {
    const CueTrack& track = tracks[i];
    char head[32];
    // Numbers count from 1 within this recording, whatever was left out before it.
    std::snprintf(head, sizeof head, "  TRACK %02d AUDIO\n", ++number);
    out += head;
    out += "    TITLE " + Quoted(track.title) + "\n";
    out += "    PERFORMER " + Quoted(track.performer) + "\n";
    // Both positions are unsigned, so subtracting for a track that began before the recording
    // would wrap round to a huge time.
    const std::uint64_t at = track.atFrame > firstFrame ? track.atFrame - firstFrame : 0;
    out += "    INDEX 01 " + CueTime(at, rate) + "\n";
  }
  return out;
}

}  // namespace onair
