// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/sort_order.h"

#include <gtest/gtest.h>

namespace {

TEST(SortOrder, ByTextWithoutCaseThenTheOtherWay) {
  // `order` holds row numbers of the input, top row first: for beta, Alpha, gamma, ALPHA2 the
  // result 1, 3, 0, 2 reads Alpha, ALPHA2, beta, gamma. Equal texts keep their input order in a
  // descending sort too, so a, A, b gives 2, 0, 1 and not 2, 1, 0.
  const struct {
    const char* what;
    std::vector<std::string> texts;
    std::vector<int> order;
  } cases[] = {
      {"empty", {}, {}},
      {"case does not count", {"beta", "Alpha", "gamma", "ALPHA2"}, {1, 3, 0, 2}},
      {"equal texts keep their order", {"b", "a", "B", "a"}, {1, 3, 0, 2}},
      {"already ascending: descending", {"a", "b", "c"}, {2, 1, 0}},
      {"descending, equal texts in their order", {"a", "A", "b"}, {2, 0, 1}},
      {"one row", {"x"}, {0}},
      {"bytes past ASCII after letters", {"\xc3\xa9t\xc3\xa9", "zoo", "abc"}, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SortOrder(c.texts), c.order);
  }
}

TEST(SortOrder, TwoSortsGoBothWays) {
  std::vector<std::string> texts = {"c", "a", "b"};
  std::vector<std::string> once;
  for (int i : SortOrder(texts)) once.push_back(texts[i]);
  EXPECT_EQ(once, (std::vector<std::string>{"a", "b", "c"}));
  std::vector<std::string> twice;
  // `once` is already ascending, so the same call now sorts it descending.
  for (int i : SortOrder(once)) twice.push_back(once[i]);
  EXPECT_EQ(twice, (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
