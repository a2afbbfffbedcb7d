// SPDX-License-Identifier: GPL-3.0-or-later
// The state file written on its own thread: the last text handed over is what the file
// holds, and a place that refuses never holds anyone up.
#include "gui/playlist/state_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_media.h"
#include "support/test_songs.h"

namespace {

using testsupport::TempDir;

TEST(StateFileWriter, TheLastTextWinsAndFoldersAreMade) {
  TempDir dir;
  const std::string file = dir.File("state/zarbel/playlists");
  {
    StateFileWriter writer(file);
    for (int i = 0; i < 200; ++i) writer.Post("text " + std::to_string(i));
    writer.Flush();
    EXPECT_EQ(testsupport::ReadText(file), "text 199");
    writer.Post("at the end");  // written before the writer goes
  }
  EXPECT_EQ(testsupport::ReadText(file), "at the end");
}

TEST(StateFileWriter, APlaceThatRefusesIsCountedAndHoldsNothingUp) {
  TempDir dir;
  const std::string pipe = dir.File("playlists");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  StateFileWriter writer(pipe);
  writer.Post("x");
  writer.Flush();
  EXPECT_EQ(writer.Failures(), 1u);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

}  // namespace
