// SPDX-License-Identifier: GPL-3.0-or-later
// A PulseAudio server of a test's own: started in the foreground on a private socket
// with one null sink, ended with the test. Sinks are loaded and unloaded through pactl,
// as a user would.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_media.h"

namespace testsupport {

class PrivateSoundServer {
 public:
  // Starts the server with a null sink named `sink`; Running() says whether it answers.
  explicit PrivateSoundServer(const std::string& sink = "zarbel");
  ~PrivateSoundServer();
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  bool Running() const { return pid_ > 0; }
  // For PULSE_SERVER: "unix:" and the socket's path.
  const std::string& Address() const { return address_; }
  // Runs pactl against this server; true when it succeeded. Its output goes to `output`.
  bool Pactl(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
  // Unloads every null sink; true when there was one.
  bool UnloadSinks() const;
  bool LoadSink(const std::string& name) const;
  // Streams playing into any sink now.
  int Streams() const;

 private:
  TempDir dir_;
  std::string address_;
  pid_t pid_ = -1;
};

}  // namespace testsupport
