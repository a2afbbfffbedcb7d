// SPDX-License-Identifier: GPL-3.0-or-later
// What a playlist shows of its entries' lengths: each row's Length cell and the list's
// totals. Pure logic.
#pragma once
#include <string>

// "3:07", or "1:02:05" from an hour on (whole seconds, rounded down); "-" for a length
// that is not known (0 or less: not probed yet, or the file did not open).
std::string LengthText(long ms);

// A list's count and the sum of the lengths that are known.
struct ListTotals {
  long tracks = 0;
  long unknown = 0;  // entries without a known length
  long long knownMs = 0;
  void Add(long ms) {
    ++tracks;
    if (ms > 0) knownMs += ms;
    else ++unknown;
  }
};

// "12 tracks, 48:13" or "1 track, 3:07"; entries of unknown length are counted and said:
// "12 tracks, 40:01 (3 of unknown length)". Empty for an empty list.
std::string TotalsText(const ListTotals& totals);
