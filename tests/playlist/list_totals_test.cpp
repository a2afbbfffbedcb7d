// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/list_totals.h"

#include <gtest/gtest.h>

#include <vector>

// Table-driven checks of how millisecond lengths become cell text and a one-line summary. A length
// of zero or less counts as unknown, and a summary is built by handing each row to Add before
// TotalsText reads the result.
TEST(ListTotals, LengthCells) {
  // Part-seconds are cut, not rounded: 187'900 ms gives 3:07, and 3'599'999 stays at 59:59 instead
  // of reaching the hour.
  const struct {
    long ms;
    const char* text;
  } cases[] = {{0, "-"},
               {-1, "-"},
               {999, "0:00"},
               {187'900, "3:07"},
               {3'599'999, "59:59"},
               {3'725'000, "1:02:05"},
               {36'000'000, "10:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(LengthText(c.ms), c.text) << c.ms;
}

TEST(ListTotals, CountAndSumWithTheUnknownSaid) {
  const struct {
    std::vector<long> lengths;
    const char* text;
  } cases[] = {{{}, ""},
               {{187'000}, "1 track, 3:07"},
               {{0}, "1 track (1 of unknown length)"},
               {{1'800'000, 1'800'000, 1'000}, "3 tracks, 1:00:01"},
               // Unknown lengths add nothing to the sum; a part-second adds up across rows.
               {{500, 500, 0, -1}, "4 tracks, 0:01 (2 of unknown length)"}};
  for (const auto& c : cases) {
    ListTotals totals;
    for (long ms : c.lengths) totals.Add(ms);
    EXPECT_EQ(TotalsText(totals), c.text) << c.lengths.size();
  }
}
