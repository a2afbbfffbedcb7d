// The stored session's text (the toolkit's INI-like form: "[Group/Sub]" lines, "key=value"
// lines, ';' or '#' comments) as it is read back. Pure.
#pragma once
#include <string>
#include <string_view>

// The text with every line the program never writes and the toolkit's reader would stumble
// on left out: a key that is empty or holds a blank, '/', '\' or '[', a line that is no
// group, entry or comment, a group whose name is empty, holds an empty part ("[/a]",
// "[a//b]", "[a/]") or a '\', or has more than a comment after its ']'. Every line of what
// is kept ends in a line feed.
std::string SessionTextWithoutDamage(std::string_view text);
