// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/mp3_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/audio/mp3_frames.h"

namespace zarbel::audio {

namespace {

constexpr std::size_t kPiece = 256 * 1024;  // read at a time while walking the frames
constexpr std::size_t kWindow = 16 * 1024;  // around a sampled point: several of the largest frames
constexpr int kSampledPoints = 5;           // start, quarters, end
constexpr int kRun = 4;                     // frames in a row checked at each point

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
      size_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  std::uint64_t Size() const { return size_; }

  // Up to `count` bytes from `offset`; fewer at the end of the file or on an error.
  std::size_t Read(std::uint64_t offset, unsigned char* into, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got =
          ::pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

long Milliseconds(std::uint64_t samples, int sampleRate) {
  return static_cast<long>(samples * 1000 / static_cast<std::uint64_t>(sampleRate));
}

// The length when frames sampled across [start, end) all have the first frame's bit
// rate and layout; nullopt when they differ (a variable bit rate).
std::optional<long> ConstantBitrateMs(const ReadOnlyFile& file, std::uint64_t start,
                                      std::uint64_t end, const mp3::FrameHeader& first,
                                      std::vector<unsigned char>& window) {
  for (int point = 0; point < kSampledPoints; ++point) {
    std::uint64_t from =
        start + (end - start) * static_cast<std::uint64_t>(point) / (kSampledPoints - 1);
    from = std::max(start, std::min(from, end > kWindow ? end - kWindow : 0));
    const std::size_t got =
        file.Read(from, window.data(),
                  static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, end - from)));
    const std::optional<std::size_t> at = mp3::FindFrame(window.data(), got, &first);
    if (!at || !mp3::SteadyRun(window.data(), got, *at, first, kRun)) return std::nullopt;
  }
  const auto frames = static_cast<std::uint64_t>(
      std::llround(static_cast<double>(end - start) / mp3::MeanFrameBytes(first)));
  return Milliseconds(frames * static_cast<std::uint64_t>(first.samples), first.sampleRate);
}

std::optional<long> WalkedMs(const ReadOnlyFile& file, std::uint64_t start, std::uint64_t end,
                             std::vector<unsigned char>& piece) {
  mp3::FrameWalk walk;
  for (std::uint64_t at = start; at < end;) {
    const std::size_t got =
        file.Read(at, piece.data(),
                  static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - at)));
    if (got == 0) break;
    at += walk.Feed(piece.data(), got, end - at);
  }
  if (!walk.First() || walk.Frames() == 0) return std::nullopt;
  return Milliseconds(walk.Samples(), walk.First()->sampleRate);
}

// Where the audio starts: after the ID3v2 tags in front (there may be several).
std::uint64_t AfterLeadingTags(const ReadOnlyFile& file) {
  std::uint64_t start = 0;
  unsigned char head[10];
  while (file.Read(start, head, sizeof head) == sizeof head) {
    const std::size_t tag = mp3::Id3v2Size(head, sizeof head);
    if (tag == 0) break;
    start += tag;
  }
  return start;
}

}  // namespace

bool StartsWithMp3Frames(const std::string& path) {
  const ReadOnlyFile file(path);
  if (file.Size() == 0) return false;
  // Several frames in a row of one stream, as a format guess would want them, from the
  // very first byte; four of the largest frames (MPEG-1 layer II at 384 kbit/s, 32 kHz) fit.
  constexpr int kFrames = 4;
  unsigned char start[kFrames * 1730 + 4];
  const std::size_t got = file.Read(AfterLeadingTags(file), start, sizeof start);
  std::size_t at = 0;
  std::optional<mp3::FrameHeader> first;
  for (int i = 0; i < kFrames; ++i) {
    if (at + 4 > got) return false;
    const std::optional<mp3::FrameHeader> header = mp3::ParseHeader(start + at);
    if (!header || (first && !mp3::SameStream(*header, *first))) return false;
    if (!first) first = header;
    at += static_cast<std::size_t>(header->bytes);
  }
  return true;
}

std::optional<long> Mp3LengthFromFramesMs(const std::string& path) {
  const ReadOnlyFile file(path);
  const std::uint64_t size = file.Size();
  if (size == 0) return std::nullopt;

  // The audio lies between the ID3v2 tags in front and the ID3v1/APE tags at the end.
  std::uint64_t start = AfterLeadingTags(file);
  unsigned char tail[160];
  const std::size_t tailBytes =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof tail));
  if (file.Read(size - tailBytes, tail, tailBytes) != tailBytes) return std::nullopt;
  const std::uint64_t end = size - mp3::TrailingTagSize(tail, tailBytes, size);
  if (end <= start) return std::nullopt;

  std::vector<unsigned char> buffer(kPiece);
  const std::size_t got = file.Read(
      start, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end - start)));
  const std::optional<std::size_t> first = mp3::FindFrame(buffer.data(), got);
  if (!first) return std::nullopt;
  start += *first;
  if (auto ms =
          ConstantBitrateMs(file, start, end, *mp3::ParseHeader(buffer.data() + *first), buffer))
    return ms;
  return WalkedMs(file, start, end, buffer);
}

}  // namespace zarbel::audio
