// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/path_line.h"

#include <algorithm>
#include <vector>

#include "rules/playlist/text_encoding.h"
#include "rules/playlist/web_address.h"

namespace {

// Turns a playlist line into a full path by trying several readings and asking the caller's
// function which of them exists. ReadPathLine tries the line as written, then without its outer
// blanks if that found nothing. Each try goes through ReadAsWritten, which keeps drive-letter
// paths and non-local addresses and sends the rest through Candidates to FirstExisting. Without an
// exists function the first reading is the answer.
bool IsDriveLetterPath(const std::string& line) {
  const char c = line.empty() ? '\0' : line[0];
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter && line.size() >= 3 && line[1] == ':' && (line[2] == '\\' || line[2] == '/');
}

// The full paths a line may stand for, most likely first.
std::vector<std::string> Candidates(const std::string& line, const std::string& directory,
                                    char sep) {
  std::vector<std::string> forms = {line};
  if (sep == '/' && !IsAbsolutePathLine(line, sep) && line.find('\\') != std::string::npos) {
    std::string slashed = line;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    forms.push_back(slashed);
  }
  if (!IsValidUtf8(line)) {
    // The count is fixed before the loop because the loop appends to forms; otherwise it would go
    // on to convert its own results.
    const size_t count = forms.size();
    for (size_t i = 0; i < count; ++i) {
      if (auto text = Cp1252ToUtf8(forms[i])) forms.push_back(*text);
    }
  }
  // Resolving comes last, so the tests and conversions above see only the line and not the
  // directory's characters. A form that cannot be resolved becomes empty, and FirstExisting passes
  // over it.
  for (std::string& form : forms) form = ResolvePathLine(form, directory, sep);
  return forms;
}

std::string FirstExisting(const std::vector<std::string>& paths, const FileExists& exists) {
  if (exists) {
    for (const std::string& path : paths) {
      if (!path.empty() && exists(path)) return path;
    }
  }
  // The list must not be empty; Candidates ensures this by starting with the line itself. The
  // result can still be an empty string when that line could not be resolved.
  return paths.front();
}

}  // namespace

std::string ResolvePathLine(const std::string& line, const std::string& directory, char sep) {
  return IsAbsolutePathLine(line, sep) ? line : ResolveRelativePath(directory, line, sep);
}

namespace {

std::string ReadAsWritten(const std::string& line, const std::string& directory, char sep,
                          const FileExists& exists) {
  if (IsWebAddress(line)) {
    const auto local = LocalPathOfFileUrl(line);
    return local ? FirstExisting(Candidates(*local, directory, sep), exists) : line;
  }
  // This has to come before Candidates: with '/' as separator, "C:/x.mp3" counts as relative and
  // would be joined to the directory.
  if (IsDriveLetterPath(line)) return line;
  return FirstExisting(Candidates(line, directory, sep), exists);
}

std::string TrimBlanks(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string ReadPathLine(const std::string& line, const std::string& directory, char sep,
                         const FileExists& exists) {
  const std::string path = ReadAsWritten(line, directory, sep, exists);
  // Hand-edited lists often carry blanks around a path. A name may begin or end with a
  // blank too, so the line as written wins whenever it names a file.
  const std::string trimmed = TrimBlanks(line);
  // The disk is asked last, so a line without outer blanks costs no further check.
  if (!exists || trimmed.empty() || trimmed == line || exists(path)) return path;
  const std::string other = ReadAsWritten(trimmed, directory, sep, exists);
  return exists(other) ? other : path;
}
