// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace testsupport {
namespace {

// Runs `command` with the given extra environment; collects its
// standard output. The exit status, or -1 when it could not run.
int Run(const std::vector<std::string>& command, const std::vector<std::string>& environment,
        std::string* output) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // putenv stores the pointer, not a copy; the strings belong to `environment`, which stays
    // alive until exec.
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file and the loop would
  // hang.
  close(pipeEnds[1]);
  char buffer[4096];
  // The pipe is drained even when no output is wanted, and before waitpid, so that the child
  // cannot block on a full pipe.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    if (output) output->append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A program that could not be executed shows up as 127, one ended by a signal as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Forks the server, then asks it for "info" until it answers. pid_ stays positive only if it did,
// which is what Running() reports.
PrivateSoundServer::PrivateSoundServer(const std::string& sink) {
  const std::string socket = dir_.File("native");
  address_ = "unix:" + socket;
  const std::string runtime = dir_.File("run");
  // Home and runtime folders inside dir_ keep the server apart from the user's own PulseAudio
  // settings and sockets.
  const std::vector<std::string> environment{"HOME=" + dir_.path(), "XDG_RUNTIME_DIR=" + runtime,
                                             "PULSE_RUNTIME_PATH=" + runtime};
  pid_ = fork();
  if (pid_ < 0) return;
  if (pid_ == 0) {
    // Ends with the test, even one that crashed; and keeps nobody's output open.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nowhere = open("/dev/null", O_RDWR);
    dup2(nowhere, STDIN_FILENO);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    mkdir(runtime.c_str(), 0700);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    const std::string protocol = "--load=module-native-protocol-unix socket=" + socket;
    const std::string nullSink = "--load=module-null-sink sink_name=" + sink + " rate=44100";
    // -n skips the default startup script, so the modules come from the two --load options. The
    // idle time of -1 keeps the server up while no client is connected.
    execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "--use-pid-file=no",
           "--exit-idle-time=-1", protocol.c_str(), nullSink.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Up to 10 s are allowed. If the server exits or the time runs out, pid_ returns to -1 and the
  // destructor has nothing to end.
  const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Pactl({"info"})) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > give) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Leaves 100 x 20 ms = 2 s for an orderly exit before SIGKILL. The member dir_ is destroyed after
// this body, so the folder outlasts the server.
PrivateSoundServer::~PrivateSoundServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  for (int waited = 0; waited < 100; ++waited) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

// PULSE_SERVER directs pactl to the private socket instead of the user's sound server.
bool PrivateSoundServer::Pactl(const std::vector<std::string>& arguments,
                               std::string* output) const {
  std::vector<std::string> command{"pactl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Run(command, {"PULSE_SERVER=" + address_}, output) == 0;
}

bool PrivateSoundServer::UnloadSinks() const {
  std::string modules;
  if (!Pactl({"list", "short", "modules"}, &modules)) return false;
  bool any = false;
  std::istringstream lines(modules);
  // Each line starts with the module's index and name: "1 module-null-sink sink_name=zarbel"
  // yields index 1, which unload-module takes.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string index, name;
    fields >> index >> name;
    // Pactl stands left of the || so that it runs for every null sink; the other way round, the
    // first success would skip the rest.
    if (name == "module-null-sink") any = Pactl({"unload-module", index}) || any;
  }
  return any;
}

bool PrivateSoundServer::LoadSink(const std::string& name) const {
  return Pactl({"load-module", "module-null-sink", "sink_name=" + name, "rate=44100"});
}

// Counts the non-empty lines, one per stream. A failed pactl also gives 0, so 0 alone does not
// show that the server answers.
int PrivateSoundServer::Streams() const {
  std::string inputs;
  if (!Pactl({"list", "short", "sink-inputs"}, &inputs)) return 0;
  int count = 0;
  std::istringstream lines(inputs);
  for (std::string line; std::getline(lines, line);) count += line.empty() ? 0 : 1;
  return count;
}

}  // namespace testsupport
