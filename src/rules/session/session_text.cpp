// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/session/session_text.h"

#include <set>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsComment(std::string_view line) { return line.empty() || line[0] == ';' || line[0] == '#'; }

// The group's name, lower case, when the header is one the reader takes; empty otherwise.
std::string GroupName(std::string_view line) {
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || !IsComment(Trimmed(line.substr(close + 1)))) return {};
  std::string_view name = line.substr(1, close - 1);
  if (name.find('\\') != std::string_view::npos) return {};
  std::string lower;
  // Every part is a name: none empty, none "." or ".." (which would lead elsewhere).
  for (;;) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return {};
    for (char c : part) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (slash == std::string_view::npos) return lower;
    lower += '/';
    name.remove_prefix(slash + 1);
  }
}

bool IsGoodEntry(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = Trimmed(line.substr(0, equals));
  if (key.empty()) return false;
  // Printable ASCII alone, as every key the program writes: the reader would end a key at
  // any character its locale calls a blank.
  for (char c : key) {
    if (c <= ' ' || c > '~' || c == '/' || c == '\\' || c == '[' || c == ']') return false;
  }
  return true;
}

}  // namespace

std::string SessionTextWithoutDamage(std::string_view text) {
  std::string kept;
  kept.reserve(text.size() + 1);
  std::set<std::string> groups;
  bool inDroppedGroup = false;
  while (!text.empty()) {
    // The reader ends a line at a line feed, a carriage return or both.
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(0, end);
    std::size_t next = end < text.size() ? end + 1 : end;
    if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
    const std::string_view line = Trimmed(raw);
    bool good;
    if (IsComment(line)) {
      good = true;
    } else if (line[0] == '[') {
      const std::string name = GroupName(line);
      good = !name.empty() && groups.insert(name).second;
      inDroppedGroup = !good;
    } else {
      good = !inDroppedGroup && IsGoodEntry(line);
    }
    if (!good) continue;
    kept.append(raw);
    kept += '\n';
  }
  return kept;
}
