// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated text as RFC 4180 has it: a field holding a comma, a double quote, a
// carriage return or a line feed is put in double quotes, with its quotes doubled. Lines
// end in a line feed. No toolkit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace history {

std::string CsvLine(const std::vector<std::string>& fields);

// The records of a text, each a list of fields. A record ends with a line feed (or a
// carriage return and line feed) outside quotes; what follows the last such end is a
// record cut off while it was written, and is left out. `complete` (may be null) receives
// the length of the text up to that end.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text,
                                               std::size_t* complete = nullptr);

}  // namespace history
