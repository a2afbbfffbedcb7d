// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/cd_image_text.h"

#include <gtest/gtest.h>

using namespace zarbel::audio;

// Checks the text handling for CD image descriptions on plain strings, without touching a disc
// image. One test lists the data files a CUE sheet names, one replaces the file names in a cdrdao
// TOC, and one joins a name to its description's folder. The CUE cases show that keywords match in
// either case, types come back in capitals, an unquoted name may hold spaces, and a missing type
// is left empty.
TEST(CdImageText, CueSheetFileNames) {
  const struct {
    const char* text;
    std::vector<CueFile> files;
  } cases[] = {
      {"FILE \"my disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n", {{"my disc.bin", "BINARY"}}},
      {"REM FILE \"no.bin\"\n  file plain.bin motorola\n", {{"plain.bin", "MOTOROLA"}}},
      {"FILE two words.wav WAVE\nFILE \"b.bin\"\n", {{"two words.wav", "WAVE"}, {"b.bin", ""}}},
      {"FILE nameonly\nFILE \"unclosed BINARY\nFILENAME x\n", {{"nameonly", ""}}},
      {"TRACK 01 AUDIO\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CueDataFiles(c.text), c.files) << c.text;
}

TEST(CdImageText, TocDataFilesRenamedAndNothingElse) {
  const std::string toc =
      "CD_DA\n"
      "// FILE \"comment.bin\" stays\n"
      "CD_TEXT { LANGUAGE 0 { TITLE \"FILE \\\"x\\\"\" } }\n"
      "TRACK AUDIO\n"
      "FILE \"data/disc.bin\" 0 00:02:00\n"
      "TRACK AUDIO\n"
      "AUDIOFILE \"data/disc.bin\" 00:02:00 00:01:00\n"
      "TRACK MODE1\n"
      "DATAFILE \"/abs/esc\\\"aped.iso\"\n";
  // The callback gets the index of a distinct name, not of a statement: disc.bin appears twice and
  // becomes f0 both times, so the ISO is f1.
  TocRename r =
      RenameTocDataFiles(toc, [](std::size_t i) { return "/tmp/s/f" + std::to_string(i); });
  // Names are listed once, in order of first use, with the escaped quote already decoded.
  EXPECT_EQ(r.names, (std::vector<std::string>{"data/disc.bin", "/abs/esc\"aped.iso"}));
  // This list keeps one entry per track, repeats included, so a track's position finds its file.
  EXPECT_EQ(r.trackFiles,
            (std::vector<std::string>{"data/disc.bin", "data/disc.bin", "/abs/esc\"aped.iso"}));
  EXPECT_EQ(r.text,
            "CD_DA\n"
            "// FILE \"comment.bin\" stays\n"
            "CD_TEXT { LANGUAGE 0 { TITLE \"FILE \\\"x\\\"\" } }\n"
            "TRACK AUDIO\n"
            "FILE \"/tmp/s/f0\" 0 00:02:00\n"
            "TRACK AUDIO\n"
            "AUDIOFILE \"/tmp/s/f0\" 00:02:00 00:01:00\n"
            "TRACK MODE1\n"
            "DATAFILE \"/tmp/s/f1\"\n");
}

TEST(CdImageText, NamesResolveAgainstTheDescriptionsFolder) {
  EXPECT_EQ(ResolveAgainst("/discs/a", "x.bin"), "/discs/a/x.bin");
  // The root already ends in a slash, so a second one must not be added.
  EXPECT_EQ(ResolveAgainst("/", "x.bin"), "/x.bin");
  EXPECT_EQ(ResolveAgainst("/discs/a", "/elsewhere/x.bin"), "/elsewhere/x.bin");
  EXPECT_EQ(ResolveAgainst("/discs/a", "sub/x.bin"), "/discs/a/sub/x.bin");
}
