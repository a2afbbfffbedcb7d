// SPDX-License-Identifier: GPL-3.0-or-later
// The server of a broadcast as the command line names it.
#include "rules/onair/stream_address.h"

#include <gtest/gtest.h>

namespace {

using onair::Format;

TEST(StreamAddress, TheFormAndItsParts) {
  // Without a user or port, "source" and 8000 are filled in. A mount with no extension, or with
  // .flac, is still a valid address but yields no format. Refused are another scheme, a missing or
  // bare "/" mount, a port that is not a number or exceeds 65535, and an empty host. In those rows
  // the remaining fields are placeholders that are not compared.
  const struct {
    const char* text;
    bool ok;
    const char* user;
    const char* host;
    int port;
    const char* mount;
    std::optional<Format> format;
  } cases[] = {
      {"icecast://dj@radio.example:8443/live.ogg", true, "dj", "radio.example", 8443, "/live.ogg",
       Format::kVorbis},
      {"icecast://127.0.0.1/a/b.opus", true, "source", "127.0.0.1", 8000, "/a/b.opus",
       Format::kOpus},
      {"icecast://u@h:9/x.MP3", true, "u", "h", 9, "/x.MP3", Format::kMp3},
      {"icecast://u@h:9/stream", true, "u", "h", 9, "/stream", std::nullopt},
      {"icecast://u@h:9/x.flac", true, "u", "h", 9, "/x.flac", std::nullopt},
      {"http://h:8000/x.ogg", false, "", "", 0, "", std::nullopt},
      {"icecast://h:8000", false, "", "", 0, "", std::nullopt},
      {"icecast://h:8000/", false, "", "", 0, "", std::nullopt},
      {"icecast://h:80a/x.ogg", false, "", "", 0, "", std::nullopt},
      {"icecast://h:70000/x.ogg", false, "", "", 0, "", std::nullopt},
      {"icecast://@:8000/x.ogg", false, "", "", 0, "", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto a = onair::ParseStreamAddress(c.text, &error);
    ASSERT_EQ(a.has_value(), c.ok) << c.text << " " << error;
    // A refusal must come with a reason, and there are no parts to compare after it.
    if (!a) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(a->user, c.user) << c.text;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
    EXPECT_EQ(a->mount, c.mount) << c.text;
    EXPECT_EQ(a->format, c.format) << c.text;
  }
}

TEST(StreamAddress, APasswordOnTheCommandLineIsRefusedAndNotRepeated) {
  std::string error;
  // Other users of a machine can often see command lines in the process list. The message must
  // name the problem without quoting the address, since that would repeat the password.
  EXPECT_FALSE(onair::ParseStreamAddress("icecast://dj:hunter2@h:8000/x.ogg", &error));
  EXPECT_NE(error.find("password"), std::string::npos);
  EXPECT_EQ(error.find("hunter2"), std::string::npos);
}

}  // namespace
