// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/onair/stream_address.h"

#include <cctype>

namespace onair {

// Peels the text from the outside in: scheme, mount, user, port, and what remains is the host. The
// mount is cut off first so that an "@" or ":" inside it is not taken for a separator. On failure
// the reason goes to error, which may be null, and nothing is returned.
std::optional<StreamAddress> ParseStreamAddress(const std::string& text, std::string* error) {
  const auto fail = [error](const std::string& why) -> std::optional<StreamAddress> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::string scheme = "icecast://";
  if (text.compare(0, scheme.size(), scheme) != 0)
    return fail("the server is named as icecast://USER@HOST:PORT/MOUNT");
  std::string rest = text.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos || slash + 1 >= rest.size())
    return fail("the address names no mount (icecast://USER@HOST:PORT/MOUNT)");
  StreamAddress address;
  // The mount keeps its leading slash.
  address.mount = rest.substr(slash);
  rest = rest.substr(0, slash);
  // The last "@" separates, so a user name may itself contain one.
  const std::size_t at = rest.rfind('@');
  if (at != std::string::npos) {
    address.user = rest.substr(0, at);
    if (address.user.find(':') != std::string::npos)
      return fail(
          "a password is never given on the command line, where every user sees it: "
          "use ZARBEL_STREAM_PASSWORD, or type it when asked");
    rest = rest.substr(at + 1);
  }
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string::npos && rest.find(']') == std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    // The length limit keeps std::stoi within int, at most 99999, and the empty check keeps it
    // from throwing; the range is checked after the conversion.
    if (port.empty() || port.size() > 5) return fail("the port is a number from 1 to 65535");
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c)))
        return fail("the port is a number from 1 to 65535");
    }
    address.port = std::stoi(port);
    if (address.port < 1 || address.port > 65535)
      return fail("the port is a number from 1 to 65535");
    rest = rest.substr(0, colon);
  }
  if (rest.empty()) return fail("the address names no server");
  address.host = rest;
  if (address.user.empty()) address.user = "source";
  const std::optional<Format> format = FormatOfName(address.mount);
  // A mount such as "/live.mp3" chooses the format; one ending in ".flac", or in no known
  // extension, leaves the field as it was.
  if (format && *format != Format::kFlac) address.format = format;
  return address;
}

Format StreamFormat(Format format) { return format == Format::kFlac ? Format::kVorbis : format; }

}  // namespace onair
