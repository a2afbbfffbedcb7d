// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/path_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Backslash cases, and the same cases in '/' form.
std::string Slashed(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// One call in backslash form. Helpers that take a single path leave b empty.
struct Case {
  const char* a;
  const char* b;
  const char* expected;
};

// Runs each case twice, as written and with every backslash turned into '/', so both separators
// must follow the same rules. Drive letters stay in the second run, where "C:" is just the first
// part of the path.
template <typename F>
void CheckBothForms(const std::vector<Case>& cases, F f) {
  for (const auto& c : cases) {
    EXPECT_EQ(f(c.a, c.b, '\\'), c.expected) << c.a << " | " << c.b;
    EXPECT_EQ(f(Slashed(c.a), Slashed(c.b), '/'), Slashed(c.expected)) << c.a << " | " << c.b;
  }
}

// Without a separator the whole text is the file name and the directory is empty; with a separator
// at the end the file name is empty. The directory comes without its last separator, so
// "C:\party.m3u" gives "C:".
TEST(PathHelpers, FileNameAndDirectory) {
  CheckBothForms(
      {{"C:\\lists\\party.m3u", "", "party.m3u"},
       {"party.m3u", "", "party.m3u"},
       {"", "", ""},
       {"C:\\lists\\", "", ""}},
      [](const std::string& p, const std::string&, char sep) { return FileNameOf(p, sep); });
  CheckBothForms(
      {{"C:\\lists\\party.m3u", "", "C:\\lists"},
       {"C:\\party.m3u", "", "C:"},
       {"party.m3u", "", ""},
       {"", "", ""}},
      [](const std::string& p, const std::string&, char sep) { return DirectoryOf(p, sep); });
}

// Shared leading folders are dropped and each folder left in the directory becomes one "..". Whole
// names are compared, so "C:\listsx" shares only "C:" with "C:\lists". With nothing shared, as for
// "c:" against "C:", the full path comes back.
TEST(PathHelpers, MakeRelativePath) {
  CheckBothForms({{"C:\\music\\a.mp3", "C:\\lists", "..\\music\\a.mp3"},
                  {"C:\\lists\\a.mp3", "C:\\lists", "a.mp3"},
                  {"C:\\lists\\old\\a.mp3", "C:\\lists", "old\\a.mp3"},
                  {"C:\\music\\rock\\a.mp3", "C:\\music\\radio", "..\\rock\\a.mp3"},
                  {"D:\\a.mp3", "C:\\lists", "D:\\a.mp3"},
                  {"c:\\lists\\a.mp3", "C:\\lists", "c:\\lists\\a.mp3"},
                  {"C:\\listsx\\a.mp3", "C:\\lists", "..\\listsx\\a.mp3"},
                  {"", "C:\\lists", ""},
                  {"C:\\a.mp3", "", ""}},
                 [](const std::string& f, const std::string& d, char sep) {
                   return MakeRelativePath(f, d, sep);
                 });
}

// Each leading ".." removes one folder: from C:\lists the second one has nothing left to remove,
// and the result is empty. A ".." further in stays as it is.
TEST(PathHelpers, ResolveRelativePath) {
  CheckBothForms({{"C:\\lists", "..\\..\\a.mp3", ""},
                  {"C:\\x\\lists", "..\\..\\a.mp3", "C:\\a.mp3"},
                  {"C:\\lists", "..\\music\\a.mp3", "C:\\music\\a.mp3"},
                  {"C:\\lists", "\\music\\a.mp3", "C:\\lists\\\\music\\a.mp3"},
                  {"C:\\lists", "sub\\..\\a.mp3", "C:\\lists\\sub\\..\\a.mp3"},
                  {"", "a.mp3", ""},
                  {"C:\\lists", "", ""}},
                 [](const std::string& d, const std::string& r, char sep) {
                   return ResolveRelativePath(d, r, sep);
                 });
}

TEST(PathHelpers, RelativeThenResolvedGivesTheFileBack) {
  const char* dirs[] = {"/home/ann/lists", "/home/ann", "/srv/music/radio"};
  const char* files[] = {"/home/ann/lists/a.mp3", "/home/ann/music/rock/b.flac",
                         "/srv/music/rock/c.ogg", "/home/ann/lists/old/d.mp3"};
  for (const char* d : dirs) {
    for (const char* f : files) {
      const std::string rel = MakeRelativePath(f, d);
      // An absolute result stands by itself and is not resolved against a folder.
      if (IsAbsolutePathLine(rel)) continue;
      EXPECT_EQ(ResolveRelativePath(d, rel), f) << d << " " << f;
    }
  }
}

TEST(PathHelpers, AbsolutePathLines) {
  EXPECT_TRUE(IsAbsolutePathLine("/music/a.mp3"));
  EXPECT_FALSE(IsAbsolutePathLine("music/a.mp3"));
  EXPECT_FALSE(IsAbsolutePathLine(""));
  EXPECT_TRUE(IsAbsolutePathLine("C:\\a.mp3", '\\'));
  EXPECT_FALSE(IsAbsolutePathLine("\\music\\a.mp3", '\\'));
}

}  // namespace
