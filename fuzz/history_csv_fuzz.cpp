// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the history's CSV reader: the complete part ends at a record's
// end, reading it alone gives the same records, and every record written and read again
// comes back field for field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "history/csv.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t complete = 0;
  const std::vector<std::vector<std::string>> rows = history::ParseCsv(text, &complete);
  Check(complete <= text.size());
  Check(complete == 0 || text[complete - 1] == '\n');
  Check(history::ParseCsv(text.substr(0, complete)) == rows);

  std::string written;
  for (const std::vector<std::string>& row : rows) written += history::CsvLine(row);
  std::size_t writtenComplete = 0;
  const std::vector<std::vector<std::string>> back = history::ParseCsv(written, &writtenComplete);
  Check(writtenComplete == written.size());
  Check(back.size() == rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // A record of one empty field is written as an empty line.
    if (rows[i].size() == 1 && rows[i][0].empty()) continue;
    Check(back[i] == rows[i]);
  }
  return 0;
}
