// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/text_lines.h"

#include <algorithm>
#include <utility>

namespace {
// Runs a small state machine over single bytes, so its result does not depend on where chunks are
// cut. Feed first matches the mark and passes the rest to Take, which finds line ends and fills
// line_; Finish must be called once at the end to hand on what is still held.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

// At least one byte per piece, because Append's equality test would never split a line again once
// it had grown past a limit of 0.
TextLines::TextLines(Sink sink, std::size_t maxLine)
    : sink_(std::move(sink)), maxLine_(std::max<std::size_t>(maxLine, 1)) {}

void TextLines::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (!pastStart_) {
      if (c == kBom[bomMatched_]) {
        if (++bomMatched_ == kBom.size()) pastStart_ = true;
        continue;
      }
      // Not a mark after all: what looked like its start is text.
      pastStart_ = true;
      for (std::size_t i = 0; i < bomMatched_; ++i) Take(kBom[i]);
    }
    Take(c);
  }
}

void TextLines::Finish() {
  if (!pastStart_) {
    pastStart_ = true;
    // The text ended inside a possible mark, so the bytes held back are text.
    for (std::size_t i = 0; i < bomMatched_; ++i) Take(kBom[i]);
  }
  if (!line_.empty()) EndLine();
  afterCr_ = false;
}

void TextLines::Take(char c) {
  if (afterCr_) {
    afterCr_ = false;
    if (c == '\n') return;
  }
  if (c == '\n') {
    EndLine();
  } else if (c == '\r') {
    EndLine();
    afterCr_ = true;
  } else {
    Append(c);
  }
}

void TextLines::Append(char c) {
  // The full piece is handed on only when another byte comes, so a line of exactly maxLine_ bytes
  // gives no extra empty line.
  if (line_.size() == maxLine_) EndLine();  // an over-long line: this piece is a line
  line_ += c;
}

void TextLines::EndLine() {
  // The view points into line_, so it is valid only during the call.
  sink_(line_);
  line_.clear();
}
