// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/cli/option_table.h"

#include <algorithm>

namespace zarbel::cli {

// Collects a program's options, matches an argument list against them and lays out their help
// text. Parse walks the arguments once, looking names up through FindLong and FindShort, and files
// every value under the option's full long name, however it was abbreviated. The first mistake
// ends the walk with an error. Value gives an empty string for an absent option as well as for a
// switch, so Has is what tells them apart.
std::string ParsedCommandLine::Value(const std::string& longName) const {
  auto found = given.find(longName);
  return found == given.end() ? std::string() : found->second;
}

void OptionTable::Add(Option option) {
  const bool taken = std::any_of(options_.begin(), options_.end(), [&](const Option& o) {
    // Options without a short name all hold 0, which must not count as a clash.
    return o.longName == option.longName || (option.shortName && o.shortName == option.shortName);
  });
  if (!taken && !option.longName.empty()) options_.push_back(std::move(option));
}

const Option* OptionTable::FindLong(const std::string& name, std::string* error) const {
  const Option* prefixMatch = nullptr;
  int prefixMatches = 0;
  for (const Option& option : options_) {
    // An exact name wins over prefixes, even after several longer names have matched, so an option
    // whose name begins another's can still be reached.
    if (option.longName == name) return &option;
    if (option.longName.compare(0, name.size(), name) == 0) {
      prefixMatch = &option;
      ++prefixMatches;
    }
  }
  if (prefixMatches == 1) return prefixMatch;
  *error = prefixMatches > 1 ? "option '--" + name + "' is ambiguous"
                             : "unrecognized option '--" + name + "'";
  return nullptr;
}

const Option* OptionTable::FindShort(char name) const {
  for (const Option& option : options_) {
    if (option.shortName == name) return &option;
  }
  return nullptr;
}

ParsedCommandLine OptionTable::Parse(const std::vector<std::string>& args) const {
  ParsedCommandLine parsed;
  // Returns a copy of what was parsed so far, with the error set; callers must look at the error
  // before using the rest.
  const auto refuse = [&parsed](std::string why) {
    parsed.error = std::move(why);
    return parsed;
  };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      // In "--record=mix.ogg" the sign is at 8, so the name is the 6 characters from 2. Later
      // equals signs belong to the value.
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      std::string error;
      const Option* option = FindLong(name, &error);
      if (!option) return refuse(error);
      const std::string shown = "--" + option->longName;
      if (option->valueName.empty()) {
        if (equals != std::string::npos)
          return refuse("option '" + shown + "' doesn't allow an argument");
        parsed.given[option->longName] = "";
      } else if (equals != std::string::npos) {
        parsed.given[option->longName] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, even one starting with a dash, and steps
        // past it so that it is not read again.
        parsed.given[option->longName] = args[++i];
      } else {
        return refuse("option '" + shown + "' requires an argument");
      }
      continue;
    }
    // One or more short options after a single dash; one taking a value takes the rest.
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const Option* option = FindShort(arg[at]);
      if (!option) return refuse(std::string("invalid option -- '") + arg[at] + "'");
      if (option->valueName.empty()) {
        parsed.given[option->longName] = "";
        continue;
      }
      // With -h a switch and -f taking a value, "-hfout" sets h and gives f "out".
      if (at + 1 < arg.size()) parsed.given[option->longName] = arg.substr(at + 1);
      else if (i + 1 < args.size()) parsed.given[option->longName] = args[++i];
      else return refuse(std::string("option requires an argument -- '") + arg[at] + "'");
      break;
    }
  }
  return parsed;
}

std::string OptionTable::Help(const std::string& program, const std::string& about) const {
  std::string text = "Usage: " + program + " [OPTION]... [FILE]...\n" + about + "\n\nOptions:\n";
  std::vector<std::string> heads;
  std::size_t widest = 0;
  for (const Option& option : options_) {
    std::string head = option.shortName ? std::string("  -") + option.shortName + ", " : "      ";
    head += "--" + option.longName;
    if (!option.valueName.empty()) head += "=" + option.valueName;
    widest = std::max(widest, head.size());
    heads.push_back(std::move(head));
  }
  for (std::size_t i = 0; i < options_.size(); ++i) {
    // Pads each head to two columns past the widest, so the help texts line up.
    text += heads[i] + std::string(widest + 2 - heads[i].size(), ' ') + options_[i].help + "\n";
  }
  return text;
}

}  // namespace zarbel::cli
