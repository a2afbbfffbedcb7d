// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's answers to its command line, with no display and no bus: they come
// before the toolkit starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Answer {
  // Stays -1, which no exit status can be, when the command did not end by a normal exit.
  int status = -1;
  std::string out;
  std::string err;
};

// A file that is missing or empty gives an empty string, with no error raised.
std::string Slurp(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Runs the program through the shell and collects its status and both outputs. The arguments are
// pasted into the command line, so spaces separate them and anything special to the shell must
// come quoted.
Answer Launch(const std::string& args) {
  const std::string folder = std::filesystem::temp_directory_path() / "zarbel-answers-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a buffer that may be changed.
  std::string pattern = folder;
  const std::string dir = mkdtemp(pattern.data());
  // A fresh HOME keeps the user's own settings out of the run. If the program hangs, timeout ends
  // it after 10 seconds with status 124, and the status check fails instead of the test blocking.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS " +
                              std::string("HOME=") + dir + " timeout 10 " ZARBEL_PROGRAM " " +
                              args + " >" + dir + "/out 2>" + dir + "/err";
  const int raw = std::system(command.c_str());
  // Both outputs must be read before the folder that holds them is removed.
  Answer answer{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir + "/out"), Slurp(dir + "/err")};
  std::filesystem::remove_all(dir);
  return answer;
}

}  // namespace

TEST(ProgramAnswers, WithoutDisplay) {
  const Answer help = Launch("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: zarbel [OPTION]... [FILE]...", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const Answer version = Launch("a.mp3 --version");
  EXPECT_EQ(version.status, 0);
  // Only the start is compared, as the number after it changes with each release.
  EXPECT_EQ(version.out.rfind("zarbel ", 0), 0u) << version.out;

  const Answer bogus = Launch("--bogus a.mp3");
  EXPECT_EQ(bogus.status, 2);
  EXPECT_EQ(bogus.out, "");
  EXPECT_NE(bogus.err.find("unrecognized option '--bogus'"), std::string::npos) << bogus.err;
  EXPECT_NE(bogus.err.find("--help"), std::string::npos) << bogus.err;
}
