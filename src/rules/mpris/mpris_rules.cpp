// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mpris/mpris_rules.h"

#include <cmath>

std::string PlaybackStatusOf(bool anyDeckPlays, bool paused) {
  if (!anyDeckPlays) return "Stopped";
  return paused ? "Paused" : "Playing";
}

namespace {

// An empty value is passed over, so a second tag of the same name can still supply the text. The
// match is exact, which is why names must come in upper case.
std::string TagOf(const TrackFacts& facts, const char* name) {
  for (const auto& [key, value] : facts.tags) {
    if (key == name && !value.empty()) return value;
  }
  return {};
}

std::string FileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");  // a CD track: "D:\\Track05.cda"
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A dot at the very start is part of the name, so ".hidden" stays whole; otherwise only the last
  // extension goes and "a.tar.gz" becomes "a.tar".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string FileUri(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : path) {
    // Plain char may be signed; without the cast a byte such as 0xC3 would give a negative index
    // into kHex instead of "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

TrackMetadata MetadataOf(const TrackFacts& facts) {
  TrackMetadata track;
  track.trackId = "/org/zarbel/track/" + std::to_string(facts.start);
  // Widened before multiplying: where long has 32 bits, the microseconds of a track longer than
  // about 35 minutes would overflow.
  track.lengthUs = facts.lengthMs > 0 ? static_cast<long long>(facts.lengthMs) * 1000 : 0;
  track.title = TagOf(facts, "TITLE");
  if (track.title.empty()) track.title = FileTitle(facts.path);
  track.artist = TagOf(facts, "ARTIST");
  track.album = TagOf(facts, "ALBUM");
  if (!facts.cdTrack) track.url = FileUri(facts.path);
  return track;
}

long long SeekTargetUs(long long positionUs, long long offsetUs, long long lengthUs) {
  const long long target = positionUs + offsetUs;
  // Landing exactly on the end counts as past it. From 170 s in a track of 180 s, +15 s gives -1
  // and -200 s gives 0; with an unknown length (0) there is no upper limit.
  if (lengthUs > 0 && target >= lengthUs) return -1;
  return target < 0 ? 0 : target;
}

// The id differs for each start of a track, so a request made for an earlier one is refused.
// Unlike in SeekTargetUs, a position equal to the length is still accepted.
bool AcceptsPosition(const TrackMetadata& track, const std::string& trackId, long long positionUs) {
  return trackId == track.trackId && positionUs >= 0 &&
         (track.lengthUs <= 0 || positionUs <= track.lengthUs);
}

int SliderValueOfVolume(double volume, int sliderMax) {
  if (!(volume > 0)) return 0;  // also NaN
  if (volume > 1) volume = 1;
  return static_cast<int>(std::lround(volume * sliderMax));
}

std::vector<std::string> ChangedProperties(const PlayerState& a, const PlayerState& b) {
  std::vector<std::string> names;
  if (a.status != b.status) names.push_back("PlaybackStatus");
  // While neither state has a track, differences left in the track fields are not reported.
  if (a.hasTrack != b.hasTrack || (b.hasTrack && a.track != b.track)) names.push_back("Metadata");
  if (a.volume != b.volume) names.push_back("Volume");
  if (a.canGoNext != b.canGoNext) names.push_back("CanGoNext");
  if (a.canGoPrevious != b.canGoPrevious) names.push_back("CanGoPrevious");
  if (a.canPlay != b.canPlay) names.push_back("CanPlay");
  if (a.canPause != b.canPause) names.push_back("CanPause");
  if (a.canSeek != b.canSeek) names.push_back("CanSeek");
  return names;
}
