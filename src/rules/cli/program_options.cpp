// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/cli/program_options.h"

#include <filesystem>

#include "rules/playlist/path_helpers.h"
#include "rules/playlist/web_address.h"

namespace zarbel::cli {

// Defines the program's options, answers the command lines that need no window and resolves the
// operands to items. The table built here serves both parsing and the help text, and shares its
// name constants with the lookups, so the two cannot drift apart. AnswerWithoutWindow takes a
// command line already parsed; NamedItem then works on one operand at a time.
OptionTable ProgramOptions() {
  OptionTable table;
  table.Add({kHelp, 'h', "", "show this help and exit"});
  table.Add({kVersion, 'V', "", "show the version and exit"});
  table.Add({kNewInstance, 0, "", "start a separate player that keeps no playlists or settings"});
  table.Add({kRecord, 0, "FILE", "record the mix to FILE (.flac .ogg .opus .mp3)"});
  table.Add({kBroadcast, 0, "URL", "go on air to icecast://USER@HOST:PORT/MOUNT"});
  return table;
}

namespace {

constexpr char kAbout[] =
    "Plays audio files on two decks, mixed by hand or by automatic crossfade.\n"
    "With a player already running, the files go to its left playlist.";

// Starts with a line break because Help ends its last option line with one; together they leave a
// blank line.
constexpr char kFiles[] =
    "\nFiles:\n"
    "  A track (MP3, WAV, WMA, FLAC, Ogg, Opus, AAC/M4A, MIDI, tracker modules, CD\n"
    "  tracks named like D:\\Track02.cda) or a folder of them is added to the left\n"
    "  playlist; the first one named starts playing. A playlist (.m3u, .m3u8, .pls,\n"
    "  .xspf) is loaded in place of the kept playlists. A file:// URL names a file; an\n"
    "  http:// or https:// address is kept as a row of its own, as in a playlist (it is\n"
    "  not played). A name that starts with '-' follows '--'.\n"
    "\nFiles it keeps:\n"
    "  $XDG_CONFIG_HOME/zarbel/zarbel.conf   settings (~/.config/zarbel/zarbel.conf)\n"
    "  $XDG_STATE_HOME/zarbel/playlists      the playlists between runs\n"
    "  $XDG_CACHE_HOME/zarbel/loudness       loudness measurements\n"
    "  $XDG_DATA_HOME/zarbel/history         what played, a file a day\n"
    "\nExit status: 0 when the player ran or handed its files over, 2 for a command\n"
    "line it does not take.\n";

}  // namespace

// The error is looked at first, so "--help --bogus" is refused with status 2 rather than answered
// with the help. Help in turn goes before the version when both are given.
std::optional<EarlyAnswer> AnswerWithoutWindow(const ParsedCommandLine& parsed,
                                               const std::string& program,
                                               const std::string& version) {
  const std::string name = program.empty() ? "zarbel" : FileNameOf(program);
  if (!parsed.error.empty()) {
    return EarlyAnswer{
        2, "", name + ": " + parsed.error + "\nTry '" + name + " --help' for more information.\n"};
  }
  if (parsed.Has(kHelp)) return EarlyAnswer{0, ProgramOptions().Help(name, kAbout) + kFiles, ""};
  if (parsed.Has(kVersion)) {
    return EarlyAnswer{0,
                       "zarbel " + version +
                           "\nLicence GPL-3.0-or-later: you may change and share it; it comes "
                           "with no warranty.\n",
                       ""};
  }
  return std::nullopt;
}

std::string NamedItem(const std::string& operand, const std::string& workingFolder) {
  if (IsWebAddress(operand)) {
    std::optional<std::string> local = LocalPathOfFileUrl(operand);
    // An address that yields no local path is kept as written.
    return local ? *local : operand;
  }
  // Without a working folder a relative path has nothing to be joined to and stays relative.
  if (operand.empty() || operand[0] == '/' || workingFolder.empty()) return operand;
  // "../a.mp3" in /home/me/music becomes /home/me/a.mp3. This works on the text alone: the file
  // need not exist and symbolic links are not resolved.
  return (std::filesystem::path(workingFolder) / operand).lexically_normal().string();
}

}  // namespace zarbel::cli
