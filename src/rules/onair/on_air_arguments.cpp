/*
 * Takes the recording and broadcast options out of the command line before the rest of it is used.
 * One pass over argv asks ValueOf about each argument for either option, stores what it finds in
 * the result and moves all other arguments down over the gaps. The strings are copied into the
 * result. With "prog --record a.flac x", record becomes "a.flac" and argv is left as "prog x" with
 * a count of 2.
 */
#include "rules/onair/on_air_arguments.h"

#include <cstring>

namespace onair {

namespace {

// The option's value when argv[*i] is `name` (its value then follows) or "name=VALUE";
// nullptr when it is not that option. *i moves past what was used.
const char* ValueOf(const char* name, int argc, char** argv, int* i, bool* missing) {
  const std::size_t n = std::strlen(name);
  const char* arg = argv[*i];
  if (std::strncmp(arg, name, n) != 0) return nullptr;
  if (arg[n] == '=') return arg + n + 1;
  // A longer option that merely begins with this name, such as "--recorder", is not it.
  if (arg[n] != '\0') return nullptr;
  if (*i + 1 >= argc) {
    *missing = true;
    // Not nullptr, so the caller still sees the option as found and reports the missing value.
    return "";
  }
  return argv[++*i];
}

}  // namespace

OnAirArguments TakeOnAirArguments(int* argc, char** argv) {
  OnAirArguments found;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    bool missing = false;
    if (const char* file = ValueOf("--record", *argc, argv, &i, &missing)) {
      found.record = file;
      if (missing || found.record.empty()) found.error = "--record needs the file to record to";
    } else if (const char* address = ValueOf("--broadcast", *argc, argv, &i, &missing)) {
      found.broadcast = address;
      if (missing || found.broadcast.empty())
        found.error = "--broadcast needs the server, as icecast://USER@HOST:PORT/MOUNT";
    } else {
      // kept never runs ahead of i, so no argument is overwritten before it has been read.
      argv[kept++] = argv[i];
    }
  }
  // Needs the old count, so *argc is lowered only afterwards.
  for (int i = kept; i < *argc; ++i) argv[i] = nullptr;
  *argc = kept;
  return found;
}

const char* OnAirHelp() {
  return "  --record FILE      record the mix to FILE from the start (FLAC, Ogg Vorbis,\n"
         "                     Opus or MP3 by its extension)\n"
         "  --broadcast icecast://USER@HOST:PORT/MOUNT\n"
         "                     go on air to an Icecast server from the start (the password\n"
         "                     from the secret store, ZARBEL_STREAM_PASSWORD, or asked for)\n";
}

}  // namespace onair
