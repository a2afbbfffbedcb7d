// SPDX-License-Identifier: GPL-3.0-or-later
// Checks and conversions of byte strings that may or may not be UTF-8 text. Pure.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Length of the valid UTF-8 sequence at s[i], or 0 when none starts there (overlong
// forms, surrogates and values past U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);
bool IsValidUtf8(std::string_view s);

// The bytes read as Windows code page 1252 and written as UTF-8; nullopt when a byte
// has no character in that code page (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<std::string> Cp1252ToUtf8(std::string_view bytes);
