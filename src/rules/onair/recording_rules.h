// SPDX-License-Identifier: GPL-3.0-or-later
// Where a recording of the mix goes and what lies beside it: its format from a file
// name, its name from its start time, its folder, and the CUE sheet that names each
// track at the moment it became the one heard. Pure logic.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace onair {

enum class Format { kFlac, kVorbis, kOpus, kMp3 };

// The format a name's extension stands for (.flac .ogg .oga .opus .mp3, any case); none for
// another extension.
std::optional<Format> FormatOfName(const std::string& name);
const char* ExtensionOf(Format format);  // with its dot
const char* FormatName(Format format);   // as Options shows it

// "Zarbel 2027-01-05 21-04-09.flac": the local start time, with no character a file
// manager or another system would trip over.
std::string RecordingFileName(const std::tm& start, Format format);

// The folder recordings go to unless Options names one: "Zarbel" in the user's music
// folder. `xdgMusicDir` is the environment's XDG_MUSIC_DIR (may be empty), `userDirs` the
// text of $XDG_CONFIG_HOME/user-dirs.dirs (may be empty), `home` the home folder.
std::string DefaultRecordingFolder(const std::string& xdgMusicDir, const std::string& userDirs,
                                   const std::string& home);

// The same name with another extension (".cue" beside the recording).
std::string WithExtension(const std::string& path, const std::string& extension);

struct CueTrack {
  std::string performer;
  std::string title;
  std::uint64_t atFrame = 0;  // the mix position where it became the one heard
};

// A CUE sheet for the recording `fileName` (its name alone, as the sheet refers to it),
// which began at mix position `firstFrame`, of `rate` frames a second. The last track
// heard before the recording began starts at its beginning (earlier ones are left out);
// tracks keep their order.
std::string CueSheetText(const std::string& fileName, Format format, std::uint64_t firstFrame,
                         int rate, const std::vector<CueTrack>& tracks);

}  // namespace onair
