// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file's contents so that a failure never destroys what was there.
#pragma once
#include <string>
#include <string_view>
#include <system_error>

// Writes `contents` to a new file in the same folder as `path`, flushes it to the disk
// and renames it over `path`; until the rename the old file stays as it was, and a
// failure removes the new one. A symbolic link is followed (the file it names is
// replaced, the link stays); an existing file's permission bits are kept, a new file
// gets the usual ones (0666 less the umask), and a file that may not be written is left
// alone. A path that is, or links to, anything but a regular file is refused
// (NotRegularFileError) and left as it is.
// Throws std::system_error whose code is the system's reason (errno).
void ReplaceFileContents(const std::string& path, std::string_view contents);

// The code thrown for a path that is, or links to, something other than a regular file
// (a folder, pipe, device or socket): such a node is never replaced.
std::error_code NotRegularFileError();

// Makes the folders that lead to `file` (0777 less the umask); failures are left for the
// write that follows to report.
void MakeParentFolders(const std::string& file);
