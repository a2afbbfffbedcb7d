// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command line: its options, the answers it gives without opening a
// window (--help, --version, a refused command line) and what each operand names.
// Pure; main() prints the answers and the window takes the operands.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "rules/cli/option_table.h"

namespace zarbel::cli {

inline constexpr char kHelp[] = "help";
inline constexpr char kVersion[] = "version";
inline constexpr char kNewInstance[] = "new-instance";
inline constexpr char kRecord[] = "record";
inline constexpr char kBroadcast[] = "broadcast";

// Every option the program takes.
OptionTable ProgramOptions();

struct EarlyAnswer {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The answer to --help, --version or a refused command line (status 2), which the
// program gives and then ends; nullopt when the player is to start. `program` is the
// name it was started by (argv[0]), `args` what followed it.
std::optional<EarlyAnswer> AnswerWithoutWindow(const ParsedCommandLine& parsed,
                                               const std::string& program,
                                               const std::string& version);

// What an operand names, as the player takes it whatever its working folder: a
// file:// URL of this machine becomes its path, another address (http://...) stays as
// written, and a path is made absolute from `workingFolder` (so that a playlist named
// without a folder part is read like any other).
std::string NamedItem(const std::string& operand, const std::string& workingFolder);

}  // namespace zarbel::cli
