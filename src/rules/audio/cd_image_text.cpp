// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/cd_image_text.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace zarbel::audio {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters: toupper is undefined for negative values, which bytes above 0x7F can be where
// char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The last word at or after `from`, without trailing blanks, or an empty string when only blanks
// are left there.
std::string LastWord(const std::string& s, std::size_t from) {
  std::size_t end = s.size();
  while (end > from && IsSpace(s[end - 1])) --end;
  std::size_t start = end;
  while (start > from && !IsSpace(s[start - 1])) --start;
  return s.substr(start, end - start);
}

}  // namespace

std::vector<CueFile> CueDataFiles(const std::string& cueText) {
  std::vector<CueFile> files;
  std::istringstream lines(cueText);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t i = 0;
    while (i < line.size() && IsSpace(line[i])) ++i;
    std::size_t wordEnd = i;
    while (wordEnd < line.size() && !IsSpace(line[wordEnd])) ++wordEnd;
    if (Upper(line.substr(i, wordEnd - i)) != "FILE") continue;
    i = wordEnd;
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) continue;
    if (line[i] == '"') {
      std::size_t close = line.find('"', i + 1);
      // A line whose quote never closes gives no entry.
      if (close == std::string::npos) continue;
      // The type is sought only after the closing quote, so blanks in the name do no harm and a
      // missing type comes out empty.
      files.push_back({line.substr(i + 1, close - i - 1), Upper(LastWord(line, close + 1))});
      continue;
    }
    // Unquoted: the name runs up to the file type, the line's last word.
    std::string type = LastWord(line, i);
    // This is where the type starts. In "FILE my disc.bin BINARY" the last letter is at 22, so 22
    // + 1 - 6 = 17; stepping back over the blank gives 16, and the name is the 11 characters from
    // 5.
    std::size_t nameEnd = line.find_last_not_of(" \t\r\n") + 1 - type.size();
    while (nameEnd > i && IsSpace(line[nameEnd - 1])) --nameEnd;
    // A single word after FILE is the name, kept in its own letter case, with no type.
    if (nameEnd == i) {
      files.push_back({type, ""});
    } else {
      files.push_back({line.substr(i, nameEnd - i), Upper(type)});
    }
  }
  return files;
}

// One pass copies the text piece by piece. lastWord remembers the word before a string, which
// decides whether that string is a file name; blanks and comments in between do not clear it.
TocRename RenameTocDataFiles(const std::string& tocText,
                             const std::function<std::string(std::size_t)>& newName) {
  TocRename out;
  std::string lastWord;
  std::size_t i = 0;
  const std::size_t n = tocText.size();
  while (i < n) {
    char c = tocText[i];
    if (c == '/' && i + 1 < n && tocText[i + 1] == '/') {  // comment to the end of the line
      std::size_t end = tocText.find('\n', i);
      if (end == std::string::npos) end = n;
      out.text.append(tocText, i, end - i);
      i = end;
      continue;
    }
    if (c == '"') {
      std::string value;
      std::size_t j = i + 1;
      while (j < n && tocText[j] != '"') {
        // A backslash is dropped and the next character taken as it is, so \" does not end the
        // string.
        if (tocText[j] == '\\' && j + 1 < n) ++j;
        value += tocText[j++];
      }
      std::size_t end = std::min(n, j + 1);
      if (lastWord == "FILE" || lastWord == "AUDIOFILE" || lastWord == "DATAFILE") {
        // Only an empty slot is filled, so a track's first file stays; a name before the first
        // TRACK fills none.
        if (!out.trackFiles.empty() && out.trackFiles.back().empty()) out.trackFiles.back() = value;
        auto found = std::find(out.names.begin(), out.names.end(), value);
        // Taken before push_back, which may invalidate `found`. For a new name it equals the old
        // size, the place the name is about to get; a repeated name reuses its index.
        std::size_t index = std::size_t(found - out.names.begin());
        if (found == out.names.end()) out.names.push_back(value);
        out.text += '"' + newName(index) + '"';
      } else {
        out.text.append(tocText, i, end - i);
      }
      lastWord.clear();
      i = end;
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(tocText[j])) || tocText[j] == '_'))
        ++j;
      lastWord = tocText.substr(i, j - i);
      if (lastWord == "TRACK") out.trackFiles.emplace_back();
      out.text.append(tocText, i, j - i);
      i = j;
      continue;
    }
    // Punctuation breaks the link between a keyword and a later string.
    if (!IsSpace(c)) lastWord.clear();
    out.text += c;
    ++i;
  }
  return out;
}

// "/cd" and "/cd/" both turn "a.bin" into "/cd/a.bin"; an empty folder leaves the name alone.
std::string ResolveAgainst(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace zarbel::audio
