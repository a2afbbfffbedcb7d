// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/xspf.h"

#include <cctype>
#include <cstdint>
#include <utility>

#include "rules/playlist/web_address.h"

namespace {

// Reads XSPF in a single forward pass that builds no tree. XspfReader gathers the whole text up to
// a limit, and Finish runs a TrackCollector over it and turns each location into an entry path. In
// the collector, Run alternates between text and markup; Open and Close maintain the element path
// and point field_ at the string that receives text, or at nothing. The element names are views
// into the text, so it must outlive the collector, while the finished tracks own their strings.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A name without its namespace prefix ("xspf:location" is "location").
std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character a reference between '&' and ';' stands for; false when it is none
// (the text is then kept as written). NUL, surrogates and values past U+10FFFF are none.
bool Reference(std::string_view name, std::string& out) {
  static const std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [text, c] : kNamed) {
    if (name == text) {
      out += c;
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  // At most eight digits keep code within 32 bits: FFFFFFFF just fits, and so does 99999999.
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t code = 0;
  for (char c : digits) {
    int value;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
    else return false;
    // "#x41" gives 4 * 16 + 1 = 65, the letter A.
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  AppendUtf8(out, code);
  return true;
}

// The longest reference name between '&' and ';' ("#x10FFFF" with room to spare): the
// ';' is looked for this far and no further, so that a text full of '&' reads in time
// that grows with its length alone.
constexpr std::size_t kMaxReferenceName = 11;

void AppendDecoded(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // One more than the longest name, so that the ';' after a name of full length is still in
      // the window.
      const std::string_view ahead = text.substr(i + 1, kMaxReferenceName + 1);
      const std::size_t semi = ahead.find(';');
      if (semi != std::string_view::npos && Reference(ahead.substr(0, semi), out)) {
        // Leaves i on the ';' and the loop steps past it: for "&lt;" at 0, semi is 2 and i becomes
        // 3.
        i += semi + 1;
        continue;
      }
    }
    out += text[i];
  }
}

long DurationOf(std::string_view text) {
  text = Trimmed(text);
  // Blank text, more than 12 characters or any non-digit, a sign or decimal point included, gives
  // -1, the value for an unknown duration.
  if (text.empty() || text.size() > 12) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Walks the elements of the text and keeps what the tracks need.
class TrackCollector {
 public:
  explicit TrackCollector(std::string_view text) : text_(text) {}

  std::vector<XspfTrack> Run(bool* isXspf) {
    while (at_ < text_.size()) {
      const std::size_t open = text_.find('<', at_);
      if (open == std::string_view::npos) break;
      // Text is delivered before its following tag is handled, because Open and Close reset
      // field_. Characters after the last '<' are not delivered.
      Text(text_.substr(at_, open - at_));
      at_ = open;
      if (!Markup()) break;
    }
    *isXspf = rootIsPlaylist_;
    // A text cut short leaves its last track open: it counts when its location ended.
    if (depth_ >= 3 && InTrack() && (!seenLocation_ || tracks_.back().location.empty()))
      tracks_.pop_back();
    // Moves the result out of the member, so a collector serves for one Run.
    return std::move(tracks_);
  }

 private:
  // The element path that holds the wanted text: playlist/trackList/track/<field>.
  bool InTrack() const {
    // The depth test comes before the names because names_ keeps old values after elements close.
    // Level 0 is covered by rootIsPlaylist_.
    return rootIsPlaylist_ && depth_ >= 3 && names_[1] == "trackList" && names_[2] == "track";
  }

  void Text(std::string_view text) {
    if (field_) AppendDecoded(*field_, text);
  }

  // Reads one piece of markup at at_; false at a malformed end.
  bool Markup() {
    const std::string_view rest = text_.substr(at_);
    if (rest.compare(0, 4, "<!--") == 0) return Skip("-->");
    if (rest.compare(0, 9, "<![CDATA[") == 0) {
      // CDATA is appended as it stands, without AppendDecoded, so "&amp;" inside it remains five
      // characters.
      const std::size_t end = text_.find("]]>", at_ + 9);
      if (end == std::string_view::npos) return false;
      if (field_) field_->append(text_.substr(at_ + 9, end - at_ - 9));
      at_ = end + 3;
      return true;
    }
    if (rest.compare(0, 2, "<?") == 0) return Skip("?>");
    // Must come after the comment and CDATA tests, since both also begin with "<!".
    if (rest.compare(0, 2, "<!") == 0) return SkipDeclaration();
    const std::size_t end = TagEnd(at_ + 1);
    if (end == std::string_view::npos) return false;
    std::string_view tag = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    if (!tag.empty() && tag[0] == '/') {
      // The name in an end tag is not compared: it closes the innermost open element, whatever it
      // says.
      Close();
      return true;
    }
    const bool empty = !tag.empty() && tag.back() == '/';
    // The slash goes before the name is read, or "<track/>" would give the name "track/".
    if (empty) tag.remove_suffix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !IsBlank(tag[nameEnd])) ++nameEnd;
    Open(LocalName(tag.substr(0, nameEnd)));
    // An empty element takes the same path as an opened and closed one, so "<track/>" adds a track
    // and drops it at once for want of a location.
    if (empty) Close();
    return true;
  }

  bool Skip(std::string_view until) {
    const std::size_t end = text_.find(until, at_);
    if (end == std::string_view::npos) return false;
    at_ = end + until.size();
    return true;
  }

  // "<!DOCTYPE ...>", which may hold an internal subset in brackets.
  bool SkipDeclaration() {
    int depth = 0;
    for (std::size_t i = at_ + 2; i < text_.size(); ++i) {
      // A '>' inside the brackets ends an inner declaration, not the DOCTYPE, so it counts only at
      // depth 0 or below.
      if (text_[i] == '[') ++depth;
      else if (text_[i] == ']') --depth;
      else if (text_[i] == '>' && depth <= 0) {
        at_ = i + 1;
        return true;
      }
    }
    return false;
  }

  // The '>' that ends a tag, outside quoted attribute values.
  std::size_t TagEnd(std::size_t from) const {
    char quote = 0;
    for (std::size_t i = from; i < text_.size(); ++i) {
      const char c = text_[i];
      // Only the same kind of quote closes a value, so in title="it's > that" neither the
      // apostrophe nor the '>' ends anything.
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }

  void Open(std::string_view name) {
    // Only the first top-level element decides whether the text is a playlist.
    if (depth_ == 0 && !sawRoot_) {
      sawRoot_ = true;
      rootIsPlaylist_ = name == "playlist";
    }
    // Only the first levels matter; deeper names are counted, not kept.
    if (depth_ < kKeptLevels) names_[depth_] = name;
    ++depth_;
    // Must be cleared before emplace_back, which may move the tracks field_ points into. It also
    // means that a nested element ends collection: "<title>a<b>c</b>d</title>" keeps just "a".
    field_ = nullptr;
    if (depth_ == 3 && InTrack()) {
      tracks_.emplace_back();
      seenLocation_ = false;
    }
    if (depth_ != 4 || !InTrack()) return;
    XspfTrack& track = tracks_.back();
    // A later location falls through to the other names, matches none and leaves field_ null, so
    // its text is dropped.
    if (name == "location" && !seenLocation_) field_ = &track.location;
    else if (name == "title") field_ = &track.title;
    else if (name == "creator") field_ = &track.creator;
    else if (name == "duration") field_ = &duration_;
    // A repeated title, creator or duration starts afresh, so the last one wins.
    if (field_) field_->clear();
  }

  void Close() {
    // A stray end tag with nothing open is ignored, which keeps depth_ from wrapping below zero.
    if (depth_ == 0) return;
    if (depth_ == 4 && InTrack()) {
      XspfTrack& track = tracks_.back();
      // Trimming waits for the end tag because the text can arrive in several pieces, around
      // comments or CDATA. An empty first location also sets seenLocation_, so a second one does
      // not replace it.
      if (names_[3] == "location" && !seenLocation_) {
        track.location = std::string(Trimmed(track.location));
        seenLocation_ = true;
      } else if (names_[3] == "duration") {
        track.durationMs = DurationOf(duration_);
      }
    }
    // Must run before the decrement, because InTrack needs depth_ to be still 3.
    if (depth_ == 3 && InTrack() && tracks_.back().location.empty()) tracks_.pop_back();
    --depth_;
    field_ = nullptr;
  }

  static constexpr std::size_t kKeptLevels = 4;
  std::string_view text_;
  std::size_t at_ = 0;
  std::string_view names_[kKeptLevels];
  std::size_t depth_ = 0;
  bool sawRoot_ = false;
  bool rootIsPlaylist_ = false;
  bool seenLocation_ = false;
  std::string* field_ = nullptr;  // where text goes now
  std::string duration_;
  std::vector<XspfTrack> tracks_;
};

}  // namespace

std::vector<XspfTrack> ReadXspfTracks(std::string_view text, bool* isXspf) {
  return TrackCollector(text).Run(isXspf);
}

std::string XspfEntryPath(const std::string& location, const std::string& directory, char sep,
                          const FileExists& exists) {
  // The address test sees the location as written, and an address is passed on with its escapes
  // intact. Otherwise "a%20b.mp3" is decoded to "a b.mp3" first.
  if (IsWebAddress(location)) return ReadPathLine(location, directory, sep, exists);
  return ReadPathLine(PercentDecoded(location), directory, sep, exists);
}

XspfReader::XspfReader(std::string playlistPath, char sep, std::size_t maxBytes, FileExists exists)
    : directory_(DirectoryOf(playlistPath, sep)),
      sep_(sep),
      maxBytes_(maxBytes),
      exists_(std::move(exists)) {}

void XspfReader::Feed(std::string_view bytes) {
  if (tooLong_) return;
  // text_ never exceeds maxBytes_, so the subtraction cannot wrap, whereas a sum of sizes could.
  // With a limit of 10 and 8 bytes held, a chunk of 2 still fits and one of 3 discards everything.
  if (bytes.size() > maxBytes_ - text_.size()) {
    // Stays set for good: later chunks are ignored, and Finish leaves no entries and IsXspf()
    // false.
    tooLong_ = true;
    text_.clear();
    text_.shrink_to_fit();
    return;
  }
  text_.append(bytes);
}

void XspfReader::Finish() {
  if (tooLong_) return;
  for (const XspfTrack& track : ReadXspfTracks(text_, &isXspf_)) {
    std::string path = XspfEntryPath(track.location, directory_, sep_, exists_);
    // An empty path produces no entry, so there may be fewer entries than tracks.
    if (!path.empty()) entries_.push_back({std::move(path), false});
  }
  text_.clear();
  text_.shrink_to_fit();
}
