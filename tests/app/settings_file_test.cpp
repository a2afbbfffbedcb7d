// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/session/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_env.h"
#include "support/test_media.h"

namespace fs = std::filesystem;

TEST(SettingsFile, FollowsTheDesktopsConfigFolder) {
  {
    testsupport::ScopedEnv env({{"HOME", "/home/me"}, {"XDG_CONFIG_HOME", "/cfg"}});
    EXPECT_EQ(SettingsFile(), "/cfg/zarbel/zarbel.conf");
    // The old file is looked for in HOME even when XDG_CONFIG_HOME points elsewhere.
    EXPECT_EQ(OldSettingsFile(), "/home/me/.zarbel");
  }
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile. A relative folder is ignored as the XDG base directory specification asks, and falls
  // back to .config like an empty one.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    testsupport::ScopedEnv env({{"HOME", "/home/me"}, {"XDG_CONFIG_HOME", ignored}});
    EXPECT_EQ(SettingsFile(), "/home/me/.config/zarbel/zarbel.conf");
  }
}

TEST(SettingsFile, AnOldFileMovesOnceWithEveryByte) {
  testsupport::TempDir dir;
  const std::string old = dir.File(".zarbel");
  const std::string settings = dir.File("config/zarbel/zarbel.conf");
  const std::string text = "[MainFrame]\nrelease=100\nx=77\n[CdDrives]\nD=/discs/a b.cue\n";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the move.
  std::ofstream(old) << text;
  ASSERT_TRUE(MoveOldSettings(old, settings));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(ReadSettingsText(settings), text);

  // Once moved, a later old file (another program's, or one put back) is left alone.
  std::ofstream(old) << "[MainFrame]\nx=1\n";
  // An existing settings file decides it: the move is refused, and neither file is touched.
  EXPECT_FALSE(MoveOldSettings(old, settings));
  EXPECT_EQ(ReadSettingsText(settings), text);
  EXPECT_TRUE(fs::exists(old));
}

TEST(SettingsFile, ALinkMovesAsALinkAndOtherNodesStay) {
  testsupport::TempDir dir;
  const std::string target = dir.File("dotfiles-zarbel");
  std::ofstream(target) << "[MainFrame]\nx=5\n";
  const std::string old = dir.File(".zarbel");
  fs::create_symlink(target, old);
  const std::string settings = dir.File("cfg/zarbel/zarbel.conf");
  ASSERT_TRUE(MoveOldSettings(old, settings));
  // The link itself is moved, not a copy of what it points to, so a settings file kept elsewhere
  // stays the one in use.
  EXPECT_TRUE(fs::is_symlink(settings));
  EXPECT_EQ(fs::read_symlink(settings), target);
  EXPECT_EQ(ReadSettingsText(settings), "[MainFrame]\nx=5\n");

  const std::string folder = dir.File("folder/.zarbel");
  fs::create_directories(folder);
  EXPECT_FALSE(MoveOldSettings(folder, dir.File("other/zarbel.conf")));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(MoveOldSettings(dir.File("missing"), dir.File("other/zarbel.conf")));
  // A refused move must not leave the target's folder behind, so the old path is checked before
  // any folder is made.
  EXPECT_FALSE(fs::exists(dir.File("other")));
}

TEST(SettingsFile, ReadingTellsMissingFromUnreadable) {
  testsupport::TempDir dir;
  // A missing file reads as empty text, while one that exists but cannot be read gives nullopt;
  // callers must keep the two apart.
  EXPECT_EQ(ReadSettingsText(dir.File("none")), std::string());
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(ReadSettingsText(dir.File("folder")), std::nullopt);
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // here does.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadSettingsText(dir.File("fifo")), std::nullopt);  // and does not hang
}
