// SPDX-License-Identifier: GPL-3.0-or-later
// Where the settings are kept: $XDG_CONFIG_HOME/zarbel/zarbel.conf, or
// ~/.config/zarbel/zarbel.conf without it; and the one move of an older ~/.zarbel there.
// Standard library and POSIX files only.
#pragma once
#include <optional>
#include <string>

std::string SettingsFile();

// The file older versions kept the settings in.
std::string OldSettingsFile();

// When `settings` does not exist yet and `old` is a regular file (or a link to one), moves
// it there: the file itself, every byte (a link moves as the link, so it keeps naming its
// file); across file systems its contents are written through the atomic writer first and
// the old name removed after. Anything else is left as it is. Returns whether it moved.
bool MoveOldSettings(const std::string& old, const std::string& settings);

// The text of the settings file; empty when there is none, nullopt when it is there but
// cannot be read (not a regular file, no permission) and must not be written over.
std::optional<std::string> ReadSettingsText(const std::string& path);
