// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/web_address.h"

#include <cctype>
#include <string_view>

namespace {

// Tells addresses from paths by their leading characters and turns local file URLs into paths.
// LocalPathOfFileUrl strips the scheme and host first and decodes last, so an escaped slash cannot
// be taken for the end of the host.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The prefix must be given in lower case, as only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The output is not scanned again, so "%2541"
      // becomes "%41" and stays so.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsWebAddress(const std::string& text) {
  // Tested first because "file:/x" has a single slash and would fail the "://" test below.
  if (StartsWithNoCase(text, "file:/")) return true;
  std::size_t i = 0;
  if (text.empty() || !IsAsciiLetter(text[0])) return false;
  while (i < text.size() &&
         (IsAsciiLetter(text[i]) || std::isdigit(static_cast<unsigned char>(text[i])) ||
          text[i] == '+' || text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  // For "C:\" the scan stops at i = 1, which is too short for a scheme. If the whole text was
  // scanned, compare sees an empty piece and fails.
  return i >= 2 && text.compare(i, 3, "://") == 0;
}

std::optional<std::string> LocalPathOfFileUrl(const std::string& url) {
  if (!StartsWithNoCase(url, "file:/")) return std::nullopt;
  std::string_view rest(url);
  rest.remove_prefix(5);  // "file:"
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    // For "//localhost/x" the host is "localhost" and the rest becomes "/x"; the slash stays as
    // the start of the path.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    // The size test refuses longer hosts that merely begin with "localhost".
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
      return std::nullopt;
    }
    rest.remove_prefix(slash);
  }
  std::string path = PercentDecoded(rest);
  // The test follows decoding because "%00" turns into a NUL only there, and a NUL would end the
  // path early in C calls.
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

std::string WebAddressRowText(const std::string& address) {
  return address + "  [address, not a file: not played]";
}
