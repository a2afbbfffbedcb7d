// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/tag_text.h"

namespace zarbel::audio {

// Tells UTF-8 tag bytes from others by decoding them strictly, and re-encodes the others byte by
// byte. TagValueToUtf8 relies on IsValidUtf8 to decide which happens, so loosening the check would
// let malformed text through unconverted.
bool IsValidUtf8(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int more = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) more = 1, min = 0x80, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) more = 2, min = 0x800, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) more = 3, min = 0x10000, code = c & 0x07;
    else return false;
    // Refuses a sequence cut off by the end of the text, before its missing bytes are read.
    if (i + static_cast<std::size_t>(more) >= n) return false;
    for (int k = 1; k <= more; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // 0xC0 0x80 decodes to 0, below the two-byte minimum 0x80, so it is refused as overlong.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

std::string TagValueToUtf8(const std::string& value) {
  if (IsValidUtf8(value)) return value;
  std::string out;
  out.reserve(value.size() * 2);
  for (unsigned char c : value) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace zarbel::audio
