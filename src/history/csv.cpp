// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/csv.h"

namespace history {

// Writes and reads comma-separated records. CsvLine quotes only the fields that need it; ParseCsv
// goes through the text once, with a flag that tells whether a comma or line end separates fields
// or belongs to one.
std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) {
      // A field a"b is written as "a""b".
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += '\n';
  return line;
}

std::vector<std::vector<std::string>> ParseCsv(std::string_view text, std::size_t* complete) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        // Two quotes inside a quoted field stand for one; the second is stepped over so that it
        // does not close the field.
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;  // the CR of a CR LF line end
    } else if (c == '\n') {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      // Moves only past a finished record: for "a,b", a line feed and "c,d" it stays at 4, and
      // "c,d" is not returned.
      end = i + 1;
    } else {
      field += c;
    }
  }
  if (complete) *complete = end;
  return records;
}

}  // namespace history
