// The command line's options for going on air at start-up: "--record FILE" and
// "--broadcast icecast://USER@HOST:PORT/MOUNT". Pure logic.
#pragma once
#include <string>

namespace onair {

struct OnAirArguments {
  std::string record;     // the file to record to; empty: none
  std::string broadcast;  // the server's address; empty: none
  std::string error;      // an option without its value, in words a user reads
};

// Takes the on-air options (and their values) out of argv, in place, and lowers *argc
// to match; every other argument stays where it was, in its order. "--record=FILE" is
// taken as well. The last of an option given twice holds.
OnAirArguments TakeOnAirArguments(int* argc, char** argv);

// The lines --help shows for these options.
const char* OnAirHelp();

}  // namespace onair
