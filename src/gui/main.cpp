// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/desktop/one_player.h"
#include "gui/desktop/session_bus.h"
#include "gui/session_store.h"
#include "rules/cli/program_options.h"

namespace {

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

// Our own main keeps the command line's bytes: file names need not be valid UTF-8. The
// command line is answered before the toolkit starts, so --help, --version and a wrong
// option need no display.
int main(int argc, char** argv) {
  namespace cli = zarbel::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  cli::ParsedCommandLine parsed = cli::ProgramOptions().Parse(args);
  if (auto answer = cli::AnswerWithoutWindow(parsed, argc > 0 ? argv[0] : "", ZARBEL_VERSION)) {
    std::fputs(answer->out.c_str(), stdout);
    std::fputs(answer->err.c_str(), stderr);
    return answer->status;
  }
  const std::string folder = WorkingFolder();
  for (std::string& operand : parsed.operands) operand = cli::NamedItem(operand, folder);

  NameNoSessionBusWhenThereIsNone();
  // One player per user: a later launch hands its files to the first and ends here.
  if (parsed.Has(cli::kNewInstance)) SetKeepsSession(false);
  else if (ClaimOrHandOver(parsed.operands) == Launch::HandedOver) return 0;
  // GTK probes OpenGL at start-up, which loads the whole Mesa stack (tens of MiB) for a
  // window that draws nothing with it. A user's own setting stays.
  setenv("GDK_GL", "disable", 0);
  MyApp::SetCommandLine(argc > 0 ? argv[0] : "zarbel", std::move(parsed));
  // The toolkit sees the program's name alone: every argument was ours, and a file
  // named after "--" must not be taken for one of its own options.
  static char fallbackName[] = "zarbel";
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
  return wxEntry(toolkitArgc, toolkitArgv);
}
