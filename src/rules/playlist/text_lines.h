// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting text that arrives in chunks of any size into lines, as playlist files from
// many programs write them. Pure.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A line ends at a line feed, a carriage return, or a carriage return followed by a line
// feed; the line end is not part of the line. A UTF-8 byte-order mark at the very start
// is dropped. A line longer than maxLine is handed on in pieces of maxLine bytes, each
// piece counting as a line. At the end of the text a last line without a line end is
// handed on when it is not empty.
class TextLines {
 public:
  using Sink = std::function<void(std::string_view line)>;
  TextLines(Sink sink, std::size_t maxLine);

  void Feed(std::string_view bytes);
  void Finish();

 private:
  void Take(char c);
  void Append(char c);
  void EndLine();

  Sink sink_;
  std::size_t maxLine_;
  std::string line_;
  std::size_t bomMatched_ = 0;  // bytes of the mark seen so far at the start
  bool pastStart_ = false;
  bool afterCr_ = false;  // a line feed now belongs to the line end just taken
};
