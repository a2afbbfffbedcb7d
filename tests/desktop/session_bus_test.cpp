// SPDX-License-Identifier: GPL-3.0-or-later
// The session bus going away after GIO's shared connection was opened (as the file
// chooser opens it): GIO's default ends the process with SIGTERM; after the program's
// start step the process lives on.
#include "gui/desktop/session_bus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "support/private_bus.h"

namespace {

struct Outcome {
  int status = 0;
  std::string output;
};

// Runs the shared-bus user on a private bus, ends the bus once the user is connected,
// and waits for the user to finish.
Outcome RunAndLoseTheBus(bool keep) {
  Outcome outcome;
  auto bus = std::make_optional<testsupport::PrivateBus>();
  EXPECT_TRUE(bus->Running());
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(SHARED_BUS_USER, SHARED_BUS_USER, keep ? "keep" : "plain", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  char line[64] = "";
  if (std::fgets(line, sizeof line, from)) outcome.output = line;
  if (outcome.output == "connected\n") bus.reset();  // the daemon ends
  while (std::fgets(line, sizeof line, from)) outcome.output += line;
  std::fclose(from);
  waitpid(pid, &outcome.status, 0);
  return outcome;
}

TEST(SessionBus, LosingTheBusEndsNothingAfterTheStartStep) {
  const Outcome plain = RunAndLoseTheBus(false);
  EXPECT_TRUE(WIFSIGNALED(plain.status) && WTERMSIG(plain.status) == SIGTERM)
      << "GIO's default changed: " << plain.output;

  const Outcome kept = RunAndLoseTheBus(true);
  EXPECT_TRUE(WIFEXITED(kept.status) && WEXITSTATUS(kept.status) == 0) << kept.status;
  EXPECT_EQ(kept.output, "connected\nalive\n");
}

}  // namespace
