// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/sort_order.h"

#include <algorithm>
#include <numeric>

namespace {
// Computes a permutation of row positions and leaves the texts untouched. SortOrder compares
// through Before, which folds ASCII capitals and treats bytes as unsigned, so the bytes of
// non-ASCII letters sort after ASCII ones.
unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool Before(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}
}  // namespace

std::vector<int> SortOrder(const std::vector<std::string>& texts) {
  std::vector<int> order(texts.size());
  std::iota(order.begin(), order.end(), 0);
  const auto ascending = [&texts](int a, int b) { return Before(texts[a], texts[b]); };
  // "b", "A", "c" gives 1, 0, 2; the sorted "A", "b", "c" gives 2, 1, 0. Empty, single-row and
  // all-equal lists count as ascending too, and the second sort leaves them unchanged. Swapping
  // the arguments there, instead of reversing the result, keeps equal texts in order.
  if (!std::is_sorted(order.begin(), order.end(), ascending)) {
    std::stable_sort(order.begin(), order.end(), ascending);
    return order;
  }
  // Already ascending: descending, equal texts still in their order.
  std::stable_sort(order.begin(), order.end(),
                   [&texts](int a, int b) { return Before(texts[b], texts[a]); });
  return order;
}
