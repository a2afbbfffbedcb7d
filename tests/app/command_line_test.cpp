// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "rules/cli/option_table.h"
#include "rules/cli/program_options.h"

using zarbel::cli::OptionTable;
using zarbel::cli::ParsedCommandLine;

namespace {

// The third field names the value an option takes; left empty, the option is a plain switch.
// "record" and "recent" share their first three letters, so "--rec" fits both while "--reco" fits
// only the first. A zero in place of the letter leaves "recent" without a short form.
OptionTable SampleTable() {
  OptionTable table;
  table.Add({"help", 'h', "", "show this help"});
  table.Add({"verbose", 'v', "", "say more"});
  table.Add({"record", 'r', "FILE", "record the mix"});
  table.Add({"recent", 0, "", "a name that shares a prefix"});
  return table;
}

// Flattens the parsed options to one string so that a case can state them in a single literal. A
// switch has an empty value and shows as "help=;", the same as an option given an empty value. The
// entries come in order of name, not as typed: "-vr mix.wav" is expected as
// "record=mix.wav;verbose=;".
std::string Given(const ParsedCommandLine& parsed) {
  std::string text;
  for (const auto& [name, value] : parsed.given) text += name + "=" + value + ";";
  return text;
}

// The bar follows each item instead of standing between items, so a list with one empty string
// reads "|" and differs from an empty list.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "|";
  return text;
}

}  // namespace

// In a cluster of short options, the first one that takes a value uses up the rest of the word, or
// the next argument if nothing is left: "-rmix.wav" and "-vr mix.wav" both record to mix.wav. An
// option given twice keeps its last value.
TEST(CommandLine, ParsesTheGnuForms) {
  const struct {
    std::vector<std::string> args;
    std::string given;
    std::string operands;
  } cases[] = {
      {{"a.mp3", "b.mp3"}, "", "a.mp3|b.mp3|"},
      {{"--help"}, "help=;", ""},
      {{"-h", "a.mp3"}, "help=;", "a.mp3|"},
      {{"a.mp3", "-v", "b.mp3"}, "verbose=;", "a.mp3|b.mp3|"},  // options among operands
      {{"-hv"}, "help=;verbose=;", ""},                         // switches together
      {{"--record=mix.wav"}, "record=mix.wav;", ""},
      {{"--record", "mix.wav", "a.mp3"}, "record=mix.wav;", "a.mp3|"},
      {{"--record="}, "record=;", ""},
      {{"-rmix.wav"}, "record=mix.wav;", ""},
      {{"-vr", "mix.wav"}, "record=mix.wav;verbose=;", ""},
      {{"--record", "--help"}, "record=--help;", ""},  // a value may start with a dash
      {{"--verb"}, "verbose=;", ""},                   // an unambiguous prefix
      {{"--reco=x"}, "record=x;", ""},
      {{"--", "--help", "-v"}, "", "--help|-v|"},  // "--" ends the options
      {{"-v", "--", "--"}, "verbose=;", "--|"},
      {{"-"}, "", "-|"},  // a lone dash is a name
      {{"--record", "a", "--record", "b"}, "record=b;", ""},
  };
  const OptionTable table = SampleTable();
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = table.Parse(c.args);
    // Parse reports a refusal through this text, so it has to be empty before the options and
    // operands mean anything.
    EXPECT_EQ(parsed.error, "") << Joined(c.args);
    EXPECT_EQ(Given(parsed), c.given) << Joined(c.args);
    EXPECT_EQ(Joined(parsed.operands), c.operands) << Joined(c.args);
  }
}

// The wording follows GNU getopt, without the program's name in front; AnswerWithoutWindow adds
// that. Parsing reports the first fault it meets: in "-vx" the valid v does not hide the x, and a
// later "--help" does not replace an earlier "--bogus".
TEST(CommandLine, RefusesWhatItDoesNotTake) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"a.mp3", "--bogus", "--help"}, "unrecognized option '--bogus'"},
      {{"--rec"}, "option '--rec' is ambiguous"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--record"}, "option '--record' requires an argument"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-vx"}, "invalid option -- 'x'"},
      {{"-r"}, "option requires an argument -- 'r'"},
  };
  const OptionTable table = SampleTable();
  for (const auto& c : cases) EXPECT_EQ(table.Parse(c.args).error, c.error) << Joined(c.args);
}

TEST(CommandLine, HelpListsEveryOptionAndTheFiles) {
  const ParsedCommandLine parsed = zarbel::cli::ProgramOptions().Parse({"--help"});
  // The program is passed with its full path, yet the usage line below shows only "zarbel": the
  // folder part is cut off.
  const auto answer = zarbel::cli::AnswerWithoutWindow(parsed, "/usr/bin/zarbel", "1.0");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 0);
  EXPECT_EQ(answer->err, "");
  // rfind with position 0 can match only at the very start, so this is a prefix test that does not
  // search the whole text.
  EXPECT_EQ(answer->out.rfind("Usage: zarbel [OPTION]... [FILE]...\n", 0), 0u) << answer->out;
  const OptionTable table = zarbel::cli::ProgramOptions();
  // Walks the real table instead of a list kept here, so an option added later without a line in
  // the help fails this test.
  for (const auto& option : table.Options())
    EXPECT_NE(answer->out.find("--" + option.longName), std::string::npos) << option.longName;
  for (const char* part : {"-h, --help", "-V, --version", ".m3u", "http://", "file://"})
    EXPECT_NE(answer->out.find(part), std::string::npos) << part;
}

TEST(CommandLine, AnswersWithoutWindow) {
  // Parses with the program's own table and hands the result straight on, so these cases cover
  // both steps together. An empty answer means that there is nothing to print and the program
  // should go on to its window.
  const auto answer = [](const std::vector<std::string>& args) {
    return zarbel::cli::AnswerWithoutWindow(zarbel::cli::ProgramOptions().Parse(args), "zarbel",
                                            "1.0");
  };
  EXPECT_FALSE(answer({}));
  EXPECT_FALSE(answer({"a.mp3", "--new-instance"}));
  // After "--" the word "--version" is an operand, so it asks for nothing.
  EXPECT_FALSE(answer({"--", "--version"}));
  // An option that prints and ends wins over files named beside it, even when they come first.
  const auto version = answer({"a.mp3", "-V"});
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 0);
  EXPECT_EQ(version->out.rfind("zarbel 1.0\n", 0), 0u) << version->out;
  // A parse error is answered before any option is looked at, so "--help" does not rescue the
  // line. The message goes to the error text alone, with status 2 to tell it from the 0 of help
  // and version.
  const auto refused = answer({"--bogus", "--help"});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 2);
  EXPECT_EQ(refused->out, "");
  EXPECT_EQ(refused->err,
            "zarbel: unrecognized option '--bogus'\nTry 'zarbel --help' for more information.\n");
}

// A plain name is joined to the given folder and its ".." steps are folded: "../b.mp3" from
// /home/me becomes /home/b.mp3. Percent escapes are decoded only where a file URL turns into a
// local path; web addresses stay as written.
TEST(CommandLine, OperandsNameTheSameItemFromAnyFolder) {
  const struct {
    const char* operand;
    const char* named;
  } cases[] = {
      {"party.m3u", "/home/me/party.m3u"},  // a playlist without a folder part
      {"sub/../a.mp3", "/home/me/a.mp3"},
      {"../b.mp3", "/home/b.mp3"},
      {"/music/c.mp3", "/music/c.mp3"},
      {"file:///music/a%20b.mp3", "/music/a b.mp3"},
      {"file://localhost/music/x.mp3", "/music/x.mp3"},
      {"http://127.0.0.1:8000/stream", "http://127.0.0.1:8000/stream"},
      {"https://radio.invalid/x.mp3?q=1", "https://radio.invalid/x.mp3?q=1"},
      {"file://otherhost/x.mp3", "file://otherhost/x.mp3"},  // not of this machine: as written
      {"-", "/home/me/-"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zarbel::cli::NamedItem(c.operand, "/home/me"), c.named) << c.operand;
}
