#include "rules/session/session_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsComment(std::string_view line) { return line.empty() || line[0] == ';' || line[0] == '#'; }

bool IsGoodGroup(std::string_view line) {
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || !IsComment(Trimmed(line.substr(close + 1)))) return false;
  const std::string_view name = line.substr(1, close - 1);
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  return name.find("//") == std::string_view::npos && name.find('\\') == std::string_view::npos;
}

bool IsGoodEntry(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = Trimmed(line.substr(0, equals));
  if (key.empty()) return false;
  for (char c : key) {
    if (IsBlank(c) || c == '/' || c == '\\' || c == '[' || c == ']') return false;
  }
  return true;
}

}  // namespace

std::string SessionTextWithoutDamage(std::string_view text) {
  std::string kept;
  kept.reserve(text.size() + 1);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end < text.size() ? end + 1 : end);
    const std::string_view line = Trimmed(raw);
    if (line.find('\0') != std::string_view::npos) continue;
    const bool good = IsComment(line) || (line[0] == '[' ? IsGoodGroup(line) : IsGoodEntry(line));
    if (!good) continue;
    kept.append(raw);
    kept += '\n';
  }
  return kept;
}
