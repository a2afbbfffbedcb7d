// SPDX-License-Identifier: GPL-3.0-or-later
// The stored session's text (the toolkit's INI-like form: "[Group/Sub]" lines, "key=value"
// lines, ';' or '#' comments) as it is read back. Pure.
#pragma once
#include <string>
#include <string_view>

// The text with every line the program never writes and the toolkit's reader would stumble
// on left out: a key that is empty or holds anything but printable ASCII (a blank of any
// kind among it), '/', '\', '[' or ']', a line that is no
// group, entry or comment, and a group header whose name is empty, has an empty, "." or
// ".." part ("[/a]", "[a//b]", "[a/]"), holds a '\', has more than a comment after its ']'
// or names a group that came before (in any case); the entries under a header left out go
// with it. A line ends at a line feed, a carriage return or both, as the reader has it;
// every line of what is kept ends in a line feed.
std::string SessionTextWithoutDamage(std::string_view text);
