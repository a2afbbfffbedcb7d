// SPDX-License-Identifier: GPL-3.0-or-later
// Tag values reach the playlist as UTF-8 whatever the file held.
#include "rules/audio/tag_text.h"

#include <gtest/gtest.h>

namespace zarbel::audio {
namespace {

TEST(TagText, ValidUtf8StaysAndEverythingElseIsReadAsLatin1) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
      {"Caf\xe9", "Caf\xc3\xa9"},                    // ID3v1 Latin-1
      {"\xc3", "\xc3\x83"},                          // cut short
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},              // overlong form
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate
      {"\xff", "\xc3\xbf"},
  };
  for (const Case& c : cases) EXPECT_EQ(TagValueToUtf8(c.in), c.out) << c.in;
  EXPECT_EQ(UpperAscii("artist\xc3\xa9"), "ARTIST\xc3\xa9");
}

}  // namespace
}  // namespace zarbel::audio
