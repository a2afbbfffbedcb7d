// SPDX-License-Identifier: GPL-3.0-or-later
// Names, folders, formats and CUE sheets of recordings of the mix.
#include "rules/onair/recording_rules.h"

#include <gtest/gtest.h>

namespace {

using onair::CueSheetText;
using onair::Format;

TEST(RecordingRules, FormatsFollowTheExtensionAndNamesTheStartTime) {
  // Case does not matter, and only a dot in the last path component counts: "flac" has none, and
  // in "/a.flac/b" it belongs to the folder.
  const struct {
    const char* name;
    std::optional<Format> format;
  } cases[] = {
      {"a.flac", Format::kFlac},  {"/x/b.FLAC", Format::kFlac}, {"c.ogg", Format::kVorbis},
      {"c.oga", Format::kVorbis}, {"d.opus", Format::kOpus},    {"e.Mp3", Format::kMp3},
      {"f.wav", std::nullopt},    {"flac", std::nullopt},       {"/a.flac/b", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(onair::FormatOfName(c.name), c.format) << c.name;

  std::tm start{};
  // std::tm counts years from 1900 and months from 0, so 127 and 0 mean January 2027.
  start.tm_year = 127, start.tm_mon = 0, start.tm_mday = 5;
  start.tm_hour = 21, start.tm_min = 4, start.tm_sec = 9;
  EXPECT_EQ(onair::RecordingFileName(start, Format::kFlac), "Zarbel 2027-01-05 21-04-09.flac");
  EXPECT_EQ(onair::RecordingFileName(start, Format::kOpus), "Zarbel 2027-01-05 21-04-09.opus");
  EXPECT_EQ(onair::WithExtension("/m/Zarbel 1.flac", ".cue"), "/m/Zarbel 1.cue");
  // The dot in the folder name is no extension, so ".cue" is appended and nothing is cut off.
  EXPECT_EQ(onair::WithExtension("/m.d/mix", ".cue"), "/m.d/mix.cue");
}

TEST(RecordingRules, TheFolderIsZarbelInTheMusicFolder) {
  const std::string dirs =
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
  // The folder given first wins over the XDG entry, and its trailing slash is not doubled. Without
  // it the XDG entry is used with $HOME filled in, and without either it is Music in the home
  // folder.
  EXPECT_EQ(onair::DefaultRecordingFolder("/data/music/", dirs, "/home/u"), "/data/music/Zarbel");
  EXPECT_EQ(onair::DefaultRecordingFolder("", dirs, "/home/u"), "/home/u/Musik/Zarbel");
  EXPECT_EQ(onair::DefaultRecordingFolder("", "", "/home/u"), "/home/u/Music/Zarbel");
  EXPECT_EQ(onair::DefaultRecordingFolder("", "XDG_MUSIC_DIR=\"$HOME/\"\n", "/home/u"),
            "/home/u/Music/Zarbel")
      << "a music folder that is the home folder means none";
  // A relative folder is passed over as if none were given.
  EXPECT_EQ(onair::DefaultRecordingFolder("relative", "", "/home/u"), "/home/u/Music/Zarbel");
}

TEST(RecordingRules, ACueSheetNamesEachTrackFromWhenItWasHeard) {
  // Positions are mix frames, and the first call's recording starts at frame 44100. "Early" ends
  // before that, because the next track begins exactly there, so it gets no entry and numbering
  // starts with the second row. For "B", half a second is 37.5 of 75 CUE frames and rounds to 38.
  // For "C", 44100 / 75 is 588 samples, exactly one CUE frame.
  const std::vector<onair::CueTrack> tracks = {
      {"Early", "Left out", 100},
      {"A \"quoted\" one", "First\nline", 44100},
      {"B", "Second", 44100 + 10 * 44100 + 22050},     // 10.5 s into the recording
      {"C", "Third", 44100 + 61 * 44100 + 44100 / 75}  // 1:01 and one 75th
  };
  // Double quotes inside a name turn into single ones and a line break into a space, since either
  // would break the quoted CUE field.
  EXPECT_EQ(CueSheetText("mix.flac", Format::kFlac, 44100, 44100, tracks),
            "TITLE \"mix\"\n"
            "FILE \"mix.flac\" WAVE\n"
            "  TRACK 01 AUDIO\n    TITLE \"First line\"\n    PERFORMER \"A 'quoted' one\"\n"
            "    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    TITLE \"Second\"\n    PERFORMER \"B\"\n"
            "    INDEX 01 00:10:38\n"
            "  TRACK 03 AUDIO\n    TITLE \"Third\"\n    PERFORMER \"C\"\n"
            "    INDEX 01 01:01:01\n");
  // The FILE type follows the format: MP3 is named as such, while FLAC is listed as WAVE.
  EXPECT_NE(CueSheetText("mix.mp3", Format::kMp3, 0, 44100, tracks).find("FILE \"mix.mp3\" MP3"),
            std::string::npos);
}

}  // namespace
