// The extended M3U text that holds both playlists. Pure functions on bytes: names are
// written and read back byte for byte, whatever their encoding.
//
// As written: "#EXTM3U", then for each entry an "#EXTINF:<seconds>,<full path> (L)" or
// "... (R)" line and the path relative to the playlist file's folder. Left and right
// entries alternate (L0 R0 L1 R1 ...) until the shorter list runs out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/path_helpers.h"

// One track as the writer sees it.
struct M3uTrack {
  std::string path;  // full path
  long lengthMs = 0;
};

// The whole file for two playlists saved at playlistPath; every line ends in a single LF.
// Lengths are written in whole seconds, truncated toward zero.
std::string WriteM3u(const std::vector<M3uTrack>& left, const std::vector<M3uTrack>& right,
                     const std::string& playlistPath, char sep = kPathSeparator);

// One entry as read: its full path and whether its line carried the right-deck mark.
struct M3uEntry {
  std::string path;
  bool rightDeck = false;
};

// Lines longer than this are taken in pieces, each piece counting as a line. It is far
// above the longest path the system accepts (4 095 bytes) together with its "#EXTINF:"
// line, so every line the writer produces is read whole.
constexpr std::size_t kM3uMaxLine = 16383;

// Reads the text as it arrives, in chunks of any size.
//
// Nothing counts before the first line that begins with "#EXTM3U". After it, a line
// that begins with "#EXTINF:" opens an entry: a right-deck one when its last three
// characters are "(R)". The next line, whatever it holds, is the entry's path: kept
// when absolute, otherwise resolved against the playlist file's folder. Every other
// line is ignored. A carriage return directly before a line feed is dropped.
class M3uReader {
 public:
  explicit M3uReader(std::string playlistPath, char sep = kPathSeparator,
                     std::size_t maxLine = kM3uMaxLine);

  void Feed(std::string_view bytes);
  // The end of the text: a last line without a line end still counts.
  void Finish();

  bool SawHeader() const { return state_ != State::BeforeHeader; }
  const std::vector<M3uEntry>& Entries() const { return entries_; }

 private:
  enum class State { BeforeHeader, Body, PathLine };

  void Append(char c);
  void EndLine();
  void OnLine(std::string_view line);

  std::string directory_;
  char sep_;
  std::size_t maxLine_;
  std::string line_;
  bool pendingCr_ = false;
  State state_ = State::BeforeHeader;
  bool nextIsRight_ = false;
  std::vector<M3uEntry> entries_;
};

// All of a text at once.
std::vector<M3uEntry> ReadM3u(std::string_view text, const std::string& playlistPath,
                              char sep = kPathSeparator, std::size_t maxLine = kM3uMaxLine);
