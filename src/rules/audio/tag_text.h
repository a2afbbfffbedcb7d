// SPDX-License-Identifier: GPL-3.0-or-later
// Text rules for tag fields: pure functions, no library calls.
#pragma once
#include <string>

namespace zarbel::audio {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& text);
// A tag value as UTF-8: valid UTF-8 stays as it is; anything else is taken as
// Latin-1 (as ID3v1 fields are) and converted.
std::string TagValueToUtf8(const std::string& value);
// ASCII letters upper-cased, every other byte kept.
std::string UpperAscii(std::string text);

}  // namespace zarbel::audio
