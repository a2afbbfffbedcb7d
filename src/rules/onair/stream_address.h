// SPDX-License-Identifier: GPL-3.0-or-later
// The server a broadcast goes to, as the command line names it:
// icecast://USER@HOST:PORT/MOUNT. Pure logic.
#pragma once
#include <optional>
#include <string>

#include "rules/onair/recording_rules.h"

namespace onair {

struct StreamAddress {
  std::string user = "source";
  std::string host;
  int port = 8000;
  std::string mount;  // with its leading '/'
  // From the mount's extension (.ogg Vorbis, .opus Opus, .mp3 MP3); none for another.
  std::optional<Format> format;
};

// Null, with `error` in words a user reads, for an address of another form; also for one
// that carries a password (USER:PASSWORD@): a command line is seen by every user of the
// machine, so the password comes from elsewhere.
std::optional<StreamAddress> ParseStreamAddress(const std::string& text, std::string* error);

// The format a stream takes: Vorbis, Opus or MP3. FLAC, which a stream does not carry,
// becomes Vorbis.
Format StreamFormat(Format format);

}  // namespace onair
