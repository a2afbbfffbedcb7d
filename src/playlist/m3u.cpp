#include "playlist/m3u.h"

#include <algorithm>

namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kInfo = "#EXTINF:";
constexpr std::string_view kRightMark = "(R)";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The full path that a path line stands for.
std::string ResolvePathLine(const std::string& line, const std::string& directory, char sep) {
  return IsAbsolutePathLine(line, sep) ? line : ResolveRelativePath(directory, line, sep);
}

void AppendTrack(std::string& out, const M3uTrack& track, const char* mark,
                 const std::string& directory, char sep) {
  out += kInfo;
  out += std::to_string(track.lengthMs / 1000);  // integer division truncates toward zero
  out += ',';
  out += track.path;
  out += mark;
  out += '\n';
  // A relative line must lead back to the track. Where it would not, the full path is
  // written: a doubled separator right after the folder ("dir//a.mp3" gives "/a.mp3",
  // which reads as absolute) or a ".." right after it ("dir/../a.mp3" gives "../a.mp3").
  std::string line = MakeRelativePath(track.path, directory, sep);
  if (ResolvePathLine(line, directory, sep) != track.path) line = track.path;
  out += line;
  out += '\n';
}

}  // namespace

std::string WriteM3u(const std::vector<M3uTrack>& left, const std::vector<M3uTrack>& right,
                     const std::string& playlistPath, char sep) {
  const std::string directory = DirectoryOf(playlistPath, sep);
  std::string out(kHeader);
  out += '\n';
  const size_t rows = std::max(left.size(), right.size());
  for (size_t i = 0; i < rows; ++i) {
    if (i < left.size()) AppendTrack(out, left[i], " (L)", directory, sep);
    if (i < right.size()) AppendTrack(out, right[i], " (R)", directory, sep);
  }
  return out;
}

M3uReader::M3uReader(std::string playlistPath, char sep, std::size_t maxLine)
    : directory_(DirectoryOf(playlistPath, sep)), sep_(sep), maxLine_(std::max<size_t>(maxLine, 1)) {}

void M3uReader::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        EndLine();
        continue;
      }
      Append('\r');
    }
    if (c == '\n') {
      EndLine();
    } else if (c == '\r') {
      pendingCr_ = true;  // dropped only when a line feed follows
    } else {
      Append(c);
    }
  }
}

void M3uReader::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    Append('\r');
  }
  if (!line_.empty()) EndLine();
}

void M3uReader::Append(char c) {
  if (line_.size() == maxLine_) {
    // An over-long line: the part so far counts as a line of its own.
    OnLine(line_);
    line_.clear();
  }
  line_ += c;
}

void M3uReader::EndLine() {
  OnLine(line_);
  line_.clear();
}

void M3uReader::OnLine(std::string_view line) {
  switch (state_) {
    case State::BeforeHeader:
      if (StartsWith(line, kHeader)) state_ = State::Body;
      break;
    case State::Body:
      if (StartsWith(line, kInfo)) {
        nextIsRight_ = EndsWith(line, kRightMark);
        state_ = State::PathLine;
      }
      break;
    case State::PathLine: {
      entries_.push_back({ResolvePathLine(std::string(line), directory_, sep_), nextIsRight_});
      state_ = State::Body;
      break;
    }
  }
}

std::vector<M3uEntry> ReadM3u(std::string_view text, const std::string& playlistPath, char sep,
                              std::size_t maxLine) {
  M3uReader reader(playlistPath, sep, maxLine);
  reader.Feed(text);
  reader.Finish();
  return reader.Entries();
}
