// SPDX-License-Identifier: GPL-3.0-or-later
// Going on air from the window against a real Icecast server: the menu item goes on air
// and off, the light follows, the server shows the track heard, and the password is in
// no file the program wrote and on no process's command line.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "deck_fixture.h"
#include "gui/onair/on_air_control.h"
#include "gui/onair/on_air_lights.h"
#include "support/icecast_server.h"
#include "support/scoped_env.h"

namespace {

using namespace testsupport;

// Every regular file under `folder`, read whole, and the command line of every process.
void EachWrittenText(const std::string& folder,
                     const std::function<void(const std::string&, const std::string&)>& see) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) EachWrittenText(path, see);
    else if (S_ISREG(st.st_mode)) see(path, ReadAll(path));
  }
  closedir(dir);
}

std::vector<std::string> CommandLinesWith(const std::string& text) {
  std::vector<std::string> found;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string line = ReadAll(std::string("/proc/") + e->d_name + "/cmdline");
    if (line.find(text) != std::string::npos) found.push_back(e->d_name);
  }
  if (proc) closedir(proc);
  return found;
}

class BroadcastWiring : public DeckFixture {};

TEST_F(BroadcastWiring, TheMenuItemGoesOnAirAndOffAndThePasswordIsWrittenNowhere) {
  if (!Icecast::Installed())
    GTEST_SKIP() << "icecast2 is not installed (scripts/install-deps.sh installs it)";
  TempDir serverDir;
  Icecast server(serverDir);
  ASSERT_TRUE(server.Start());
  ScopedEnv password("ZARBEL_STREAM_PASSWORD", kIcecastPassword);
  StartFrame();
  OnAirControl& air = *frame_->OnAir();
  air.Stream().target.host = "127.0.0.1";
  air.Stream().target.port = server.Port();
  air.Stream().target.mount = "/window.ogg";
  ToneSpec spec;
  spec.seconds = 20;
  spec.artist = "Tester";
  spec.title = "Window tone";
  ASSERT_TRUE(MakeTone(dir_.File("tone.ogg"), spec));
  frame_->Playlist(kLeft)->AddFile(dir_.File("tone.ogg"));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  const auto light = [&] { return air.Lights()->AirText().utf8_string(); };

  Send(ids::GoOnAir);
  EXPECT_TRUE(frame_->GetMenuBar()->IsChecked(ids::GoOnAir));
  ASSERT_TRUE(RunUntil([&] { return light().rfind("ON AIR 00:00:0", 0) == 0; }, 5000)) << light();
  EXPECT_TRUE(RunUntil([&] { return server.Title() == "Tester - Window tone"; }, 3000))
      << server.Status();
  Send(ids::GoOnAir);
  EXPECT_FALSE(frame_->GetMenuBar()->IsChecked(ids::GoOnAir));
  EXPECT_EQ(light(), "");
  // The server lets go of the mount once the source is gone.
  EXPECT_TRUE(
      RunUntil([&] { return server.Status().find("window.ogg") == std::string::npos; }, 3000));

  CloseFrame();
  EachWrittenText(home_, [](const std::string& path, const std::string& text) {
    EXPECT_EQ(text.find(kIcecastPassword), std::string::npos) << path;
  });
  EXPECT_EQ(CommandLinesWith(kIcecastPassword), std::vector<std::string>{});
}

}  // namespace
