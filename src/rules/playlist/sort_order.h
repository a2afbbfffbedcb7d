// SPDX-License-Identifier: GPL-3.0-or-later
// The order the A-Z buttons put a playlist in. Pure rule on the rows' texts (UTF-8).
#pragma once
#include <string>
#include <vector>

// The rows' old positions in their new order: by text, letters compared without case
// (ASCII), equal texts keeping their order. A list already in that order is put in the
// reverse order instead, so that a second click sorts the other way.
std::vector<int> SortOrder(const std::vector<std::string>& texts);
