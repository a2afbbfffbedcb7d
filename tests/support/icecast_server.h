// SPDX-License-Identifier: GPL-3.0-or-later
// A real Icecast server for tests: a config of its own on 127.0.0.1 and a free port,
// started and ended by the test; and child processes ended by their own id.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/test_media.h"

namespace testsupport {

// Runs a real icecast2 process for a test and reads its state back over HTTP. Building an Icecast
// picks a port and writes the config into the test's temporary folder; Start then launches the
// server as a Child and polls the status page until it answers. Title searches the text that
// Status fetches. The folder is held by reference, so it must outlive the Icecast object.
constexpr const char* kIcecastPassword = "s3cret-for-the-test";

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binding with port 0 lets the kernel choose an unused port, which getsockname reads back. The
// socket is closed again so that the server can bind that port itself.
inline int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

// A process of our own, ended by its id.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    pid_ = fork();
    if (pid_ == 0) {
      // A process group of its own keeps a Ctrl-C meant for the test's group from reaching the
      // child.
      setpgid(0, 0);
      FILE* f = std::fopen(out.c_str(), "w");
      if (f) dup2(fileno(f), STDOUT_FILENO), dup2(fileno(f), STDERR_FILENO);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      // Reached when exec fails. _exit skips the destructors and exit handlers that this forked
      // copy shares with the test.
      _exit(127);
    }
  }
  ~Child() { End(SIGKILL); }
  // Reaps without blocking. Setting pid_ to -1 afterwards keeps End from signalling an id the
  // system may have given to another process.
  bool Exited() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }
  // The wait has no time limit, so the signal must be one that ends the process.
  void End(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The server: a config of its own on 127.0.0.1 and a free port.
class Icecast {
 public:
  explicit Icecast(const TempDir& dir) : dir_(dir), port_(FreePort()) {
    chmod(dir.path().c_str(), 0777);  // the server gives up root for its logs
    // The temporary stream closes at the end of this statement, so the config is complete on disk
    // before Start can run.
    std::ofstream(dir.File("icecast.xml"))
        << "<icecast><limits><sources>4</sources></limits>"
           "<authentication><source-password>"
        << kIcecastPassword
        << "</source-password><admin-user>admin</admin-user>"
           "<admin-password>admin-for-the-test</admin-password></authentication>"
           "<hostname>127.0.0.1</hostname><listen-socket><port>"
        << port_
        << "</port><bind-address>127.0.0.1</bind-address></listen-socket>"
           "<paths><basedir>/usr/share/icecast2</basedir><logdir>"
        << dir.path()
        << "</logdir><webroot>/usr/share/icecast2/web</webroot>"
           "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
           "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
           "<loglevel>3</loglevel></logging><security><chroot>0</chroot>"
           "<changeowner><user>nobody</user><group>nogroup</group></changeowner></security>"
           "</icecast>";
  }
  static bool Installed() { return access("/usr/bin/icecast2", X_OK) == 0; }
  bool Start() {
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"icecast2", "-c", dir_.File("icecast.xml")},
        dir_.File("icecast.out"));
    // The pauses add up to 200 x 50 ms = 10 s, plus the time curl takes, up to 1 s a round.
    for (int i = 0; i < 200; ++i) {
      if (Status().find("icestats") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Destroying the Child sends SIGKILL and waits. Port and config stay, so Start can bring the
  // server back at the same address.
  void Kill() { server_.reset(); }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string Status() const {
    std::string text;
    if (FILE* p = popen(("curl -s -m 1 " + Url("/status-json.xsl")).c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
      pclose(p);
    }
    return text;
  }
  // The mount's title in the status, empty when none.
  std::string Title() const {
    const std::string status = Status();
    const std::string key = "\"title\":\"";
    const std::size_t at = status.find(key);
    if (at == std::string::npos) return "";
    // The title runs from behind the key to the next quote. With the 9-character key found at 20
    // and the next quote at 33, this takes 33 - 20 - 9 = 4 characters from position 29.
    return status.substr(at + key.size(), status.find('"', at + key.size()) - at - key.size());
  }

 private:
  const TempDir& dir_;
  int port_;
  std::unique_ptr<Child> server_;
};

}  // namespace testsupport
