// SPDX-License-Identifier: GPL-3.0-or-later
// Addresses in playlists: file URLs name local files; every other address (http, ftp,
// rtsp, ...) is kept as written and never opened. Pure.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Whether the text starts with a URL scheme of two or more characters followed by
// "://" (a drive letter such as "C:\" is no scheme), or with "file:/".
bool IsWebAddress(const std::string& text);

// The local path a file URL stands for ("file:///a%20b/c.mp3", "file://localhost/x",
// "file:/x"), percent-escapes decoded. Nullopt for other addresses, for a file URL of
// another host, and for one whose path would be empty or hold a NUL byte.
std::optional<std::string> LocalPathOfFileUrl(const std::string& url);

// The row text of an address the program does not open.
std::string WebAddressRowText(const std::string& address);

// "%XX" becomes the byte XX; a '%' without two hex digits stays as it is.
std::string PercentDecoded(std::string_view text);
