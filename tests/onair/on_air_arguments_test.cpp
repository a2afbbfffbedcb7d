// The on-air options are taken out of the command line; everything else stays in order.
#include "rules/onair/on_air_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `args` leaves out the program name, and `kept` is what must remain of it in order. `error` says
// only whether a message is expected, and rows that omit it expect none.
struct Case {
  std::vector<std::string> args;
  std::vector<std::string> kept;
  std::string record, broadcast;
  bool error = false;
};

TEST(OnAirArguments, OptionsAreTakenOutAndTheRestKeepsItsOrder) {
  const Case cases[] = {
      {{"a.mp3", "b.m3u"}, {"a.mp3", "b.m3u"}, "", ""},
      {{"--record", "mix.flac", "a.mp3"}, {"a.mp3"}, "mix.flac", ""},
      {{"a.mp3", "--record=/m/x.ogg", "b.mp3"}, {"a.mp3", "b.mp3"}, "/m/x.ogg", ""},
      {{"--broadcast", "icecast://u@h:8000/live.ogg", "--record", "r.opus"},
       {},
       "r.opus",
       "icecast://u@h:8000/live.ogg"},
      {{"--recordings.mp3"}, {"--recordings.mp3"}, "", ""},
      {{"a.mp3", "--record"}, {"a.mp3"}, "", "", true},
      {{"--broadcast="}, {}, "", "", true},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("zarbel")};
    // The copies own the writable text that argv points into, so they must outlive the call and
    // must not be resized after this.
    std::vector<std::string> copies = c.args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The closing null is not counted, as in main.
    int argc = static_cast<int>(argv.size()) - 1;
    const onair::OnAirArguments found = onair::TakeOnAirArguments(&argc, argv.data());
    std::vector<std::string> kept(argv.begin() + 1, argv.begin() + argc);
    const std::string shown = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(kept, c.kept) << shown;
    // The array is shortened in place and stays null-terminated. For "--record mix.flac a.mp3",
    // argc drops from 4 to 2 and argv[2] must be null.
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << shown;
    EXPECT_EQ(found.record, c.record) << shown;
    EXPECT_EQ(found.broadcast, c.broadcast) << shown;
    EXPECT_EQ(!found.error.empty(), c.error) << shown;
  }
}

}  // namespace
