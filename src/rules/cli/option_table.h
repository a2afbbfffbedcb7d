// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in the usual GNU form: long options (--name, --name=VALUE,
// --name VALUE, any unambiguous prefix of a name), short ones (-h, -fVALUE, -f VALUE,
// several switches together as -hV), "--" ending the options and a lone "-" an
// operand. A feature adds its options to the table; the table parses and writes the
// --help text. Pure.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace zarbel::cli {

struct Option {
  std::string longName;   // "record", without the dashes
  char shortName = 0;     // 'r', or 0 for none
  std::string valueName;  // "FILE" when the option takes a value; empty for a switch
  std::string help;       // one line for --help
};

struct ParsedCommandLine {
  std::vector<std::string> operands;         // in the order given
  std::map<std::string, std::string> given;  // long name -> value ("" for a switch); the last wins
  std::string error;                         // set when the command line is refused

  bool Has(const std::string& longName) const { return given.count(longName) != 0; }
  std::string Value(const std::string& longName) const;
};

class OptionTable {
 public:
  // A name given twice is a programming error: the later one is ignored.
  void Add(Option option);
  const std::vector<Option>& Options() const { return options_; }

  // `args` are the arguments after the program's name.
  ParsedCommandLine Parse(const std::vector<std::string>& args) const;

  // "Usage: PROGRAM [OPTION]... [FILE]...", `about`, then a line per option.
  std::string Help(const std::string& program, const std::string& about) const;

 private:
  const Option* FindLong(const std::string& name, std::string* error) const;
  const Option* FindShort(char name) const;

  std::vector<Option> options_;
};

}  // namespace zarbel::cli
