// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/path_text.h"

#include <gtest/gtest.h>

// Checks two conversions of raw path bytes to toolkit text: PathToWx, which PathFromWx must undo
// exactly even for invalid UTF-8, and PathToDisplay, which may lose bytes.
TEST(PathText, NamesSurviveTheToolkitByteForByte) {
  const std::string names[] = {"/music/plain.mp3", "/music/caf\xC3\xA9.mp3",
                               "/music/latin1-caf\xE9.mp3", "/music/\xFF\xFE odd.wav", ""};
  for (const auto& name : names) {
    EXPECT_EQ(PathFromWx(PathToWx(name)), name) << name;
  }
}

// Each bad byte gets its own replacement character, so "\xC0\xAF" shows two.
TEST(PathText, DisplayReplacesOnlyUndecodableBytes) {
  EXPECT_EQ(PathToDisplay("caf\xC3\xA9"), wxString::FromUTF8("caf\xC3\xA9"));
  EXPECT_EQ(PathToDisplay("caf\xE9.mp3"), wxString::FromUTF8("caf\xEF\xBF\xBD.mp3"));
  EXPECT_EQ(PathToDisplay("\xC0\xAF"), wxString::FromUTF8("\xEF\xBF\xBD\xEF\xBF\xBD"));  // overlong
}
