// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/playlist/playlist_text.h"

#include <cctype>
#include <utility>

namespace {
// Finds out from the first bytes which kind of playlist is arriving and passes the text to the one
// reader made for it. Feed holds bytes in head_ until SniffPlaylistFormat can decide; Start then
// creates the reader and gives it the held bytes, and later chunks go straight to it. Finish
// settles a kind still open and must come before the results are read. Whichever reader pointer is
// set tells the kind chosen.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kPlsSection = "[playlist]";
// Far more than any playlist of XML needs: tens of thousands of tracks.
constexpr std::size_t kMaxXspfBytes = 64u << 20;

// Looks only at the last component: "/old.m3u/list" has no extension.
bool HasM3uExtension(const std::string& path) {
  const std::size_t slash = path.rfind(kPathSeparator);
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "m3u" || extension == "m3u8";
}
}  // namespace

PlaylistFormat SniffPlaylistFormat(std::string_view start, bool complete) {
  std::size_t i = 0;
  // A part of the mark counts as the mark until the rest arrives.
  while (i < kBom.size() && i < start.size() && start[i] == kBom[i]) ++i;
  if (i < kBom.size() && i == start.size() && !complete) return PlaylistFormat::Unknown;
  // A mark that breaks off is no mark, so the text is judged from its first byte.
  if (i != kBom.size()) i = 0;
  while (i < start.size() && std::isspace(static_cast<unsigned char>(start[i]))) ++i;
  if (i < start.size() && start[i] == '<') return PlaylistFormat::Xspf;
  // "[play" stays Unknown while more may follow and is M3u once complete; "[x" is M3u at its
  // second character. Complete text that is only blank ends as M3u too.
  for (std::size_t k = 0; k < kPlsSection.size(); ++k, ++i) {
    if (i == start.size()) return complete ? PlaylistFormat::M3u : PlaylistFormat::Unknown;
    if (std::tolower(static_cast<unsigned char>(start[i])) != kPlsSection[k])
      return PlaylistFormat::M3u;
  }
  return PlaylistFormat::Pls;
}

PlaylistTextReader::PlaylistTextReader(std::string playlistPath, FileExists exists)
    : playlistPath_(std::move(playlistPath)), exists_(std::move(exists)) {}

// Runs once, when the kind is settled. The held bytes must reach the new reader before any later
// chunk, or the start of the text would be lost.
void PlaylistTextReader::Start(PlaylistFormat format) {
  format_ = format;
  if (format == PlaylistFormat::Pls) {
    pls_ = std::make_unique<PlsReader>(playlistPath_, kPathSeparator, kM3uMaxLine, exists_);
    pls_->Feed(head_);
  } else if (format == PlaylistFormat::Xspf) {
    xspf_ = std::make_unique<XspfReader>(playlistPath_, kPathSeparator, kMaxXspfBytes, exists_);
    xspf_->Feed(head_);
  } else {
    m3u_ = std::make_unique<M3uReader>(playlistPath_, kPathSeparator, kM3uMaxLine, exists_);
    m3u_->Feed(head_);
  }
  head_.clear();
  // clear alone usually keeps the memory, so its release is requested here.
  head_.shrink_to_fit();
}

void PlaylistTextReader::Feed(std::string_view bytes) {
  if (format_ == PlaylistFormat::Unknown) {
    head_.append(bytes);
    // The whole head is judged anew each time, since a chunk may end inside the mark or the
    // section name.
    PlaylistFormat format = SniffPlaylistFormat(head_, false);
    // Only blank space keeps the kind open; that much of it starts no PLS file.
    if (format == PlaylistFormat::Unknown && head_.size() > kM3uMaxLine)
      format = PlaylistFormat::M3u;
    if (format != PlaylistFormat::Unknown) Start(format);
    // Start has already passed these bytes on; going further would feed them twice.
    return;
  }
  if (pls_) pls_->Feed(bytes);
  if (m3u_) m3u_->Feed(bytes);
  if (xspf_) xspf_->Feed(bytes);
}

void PlaylistTextReader::Finish() {
  // With nothing to follow the answer is never Unknown, so even an empty file gets a reader, the
  // M3U one.
  if (format_ == PlaylistFormat::Unknown) Start(SniffPlaylistFormat(head_, true));
  if (pls_) pls_->Finish();
  if (m3u_) m3u_->Finish();
  if (xspf_) xspf_->Finish();
}

const std::vector<PlaylistEntry>& PlaylistTextReader::Entries() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<PlaylistEntry> kNone;
  if (!Recognised()) return kNone;
  if (pls_) return pls_->Entries();
  if (m3u_) return m3u_->Entries();
  if (xspf_) return xspf_->Entries();
  return kNone;
}

bool PlaylistTextReader::Recognised() const {
  // M3U is what remains when nothing else fits, so having this reader proves nothing by itself.
  if (m3u_) return m3u_->SawHeader() || HasM3uExtension(playlistPath_);
  if (xspf_) return xspf_->IsXspf();
  // A PLS reader is made only after the section name matched, so its presence is enough; before
  // any reader exists this gives false.
  return pls_ != nullptr;
}

bool PlaylistTextReader::Adoptable() const {
  return !Entries().empty() || (m3u_ && m3u_->HeaderOnly());
}
