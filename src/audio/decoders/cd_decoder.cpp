// SPDX-License-Identifier: GPL-3.0-or-later
// Audio tracks of a CD drive or a disc image, read digitally through libcdio.
//
// libcdio reads image descriptions in ways that do not suit a player: for a
// CUE sheet it ignores the FILE name and takes the sheet's own name with
// ".bin", and for a cdrdao TOC it resolves relative data-file names against
// the current directory. So a CUE or TOC is opened through a copy in a fresh
// temporary folder whose data files are symbolic links to the files the
// description names, resolved against its own folder. libcdio opens the data
// files while it opens the image, so the folder goes right after.
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/memory.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "audio/decoder.h"
#include "rules/audio/cd_image_text.h"
#include "rules/audio/file_bytes.h"

namespace zarbel::audio {
namespace {

constexpr long kFramesPerSector = CDIO_CD_FRAMESIZE_RAW / 4;  // 588 stereo 16-bit frames
constexpr long kSectorsPerSecond = 75;
// A third of a second per read: few calls, and a short wait for a drive.
constexpr long kSectorsPerRead = 25;
// Descriptions are text of a few kilobytes.
constexpr std::size_t kMaxDescriptionBytes = 1u << 20;

// libcdio's driver table is set up once per process and its image parsers are
// not known to be reentrant: opening and closing is serialised.
std::mutex g_cdioMutex;

void Quiet(cdio_log_level_t, const char*) {}

void InitCdio() {
  static std::once_flag once;
  std::call_once(once, [] {
    cdio_log_set_handler(Quiet);
    cdio_init();
  });
}

struct CdioDeleter {
  void operator()(CdIo_t* p) const {
    std::lock_guard<std::mutex> lock(g_cdioMutex);
    cdio_destroy(p);
  }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioDeleter>;

// A temporary folder and the entries made in it, removed on destruction.
class ScratchFolder {
 public:
  ScratchFolder() {
    char templ[] = "/tmp/zarbel-cd-XXXXXX";
    if (::mkdtemp(templ)) path_ = templ;
  }
  ~ScratchFolder() {
    for (const std::string& e : entries_) ::unlink(e.c_str());
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  std::string Link(const std::string& name, const std::string& target) {
    std::string at = path_ + "/" + name;
    if (::symlink(target.c_str(), at.c_str()) != 0) return {};
    entries_.push_back(at);
    return at;
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string at = path_ + "/" + name;
    FILE* f = std::fopen(at.c_str(), "wbx");
    if (!f) return {};
    entries_.push_back(at);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? at : std::string();
  }

 private:
  std::string path_;
  std::vector<std::string> entries_;
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const char* tail) {
  std::size_t n = std::strlen(tail);
  return s.size() >= n && Lower(s.substr(s.size() - n)) == tail;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CdioPtr OpenLocked(const std::string& source) {
  std::lock_guard<std::mutex> lock(g_cdioMutex);
  return CdioPtr(cdio_open(source.c_str(), DRIVER_UNKNOWN));
}

std::optional<std::string> ReadText(const std::string& path) {
  auto bytes = ReadWholeFile(path, kMaxDescriptionBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// An open disc; for a CUE image, how many whole sectors its data file holds
// (libcdio reports reads past the end of a cut file as successful); and which
// tracks hold big-endian samples. Drives deliver little-endian samples, as do
// CUE "BINARY" files; CUE "MOTOROLA" files and the raw files of a cdrdao TOC
// are big-endian (libcdio passes the bytes on as they are).
struct Disc {
  CdioPtr cdio;
  std::optional<long> sectorsInData;
  std::vector<bool> bigEndian;  // by track number - 1; tracks beyond: little-endian
  bool BigEndian(int track) const {
    return track >= 1 && std::size_t(track) <= bigEndian.size() && bigEndian[track - 1];
  }
};

off_t FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// A CUE sheet over one raw data file. libcdio reads only one file per sheet,
// and reads a WAVE file's header as if it were audio (misaligning every
// sample after a header whose size is not a multiple of four): such sheets
// are refused rather than played as noise.
Disc OpenCue(const std::string& cuePath) {
  auto text = ReadText(cuePath);
  if (!text) return {};
  std::vector<CueFile> files = CueDataFiles(*text);
  for (const CueFile& f : files) {
    if (f.name != files[0].name || f.type == "WAVE") return {};
  }
  std::string data =
      files.empty() ? std::string() : ResolveAgainst(FolderOf(cuePath), files[0].name);
  if (!IsRegularFile(data)) {
    // libcdio's own convention: the sheet's name with ".bin".
    data = cuePath.substr(0, cuePath.size() - 4) + ".bin";
    if (!IsRegularFile(data)) return {};
  }
  ScratchFolder scratch;
  if (!scratch.ok() || scratch.Link("image.bin", data).empty()) return {};
  std::string copy = scratch.Write("image.cue", *text);
  if (copy.empty()) return {};
  bool motorola = !files.empty() && files[0].type == "MOTOROLA";
  return {OpenLocked(copy), long(FileSize(data) / CDIO_CD_FRAMESIZE_RAW),
          std::vector<bool>(CDIO_CD_MAX_TRACKS, motorola)};
}

// A cdrdao TOC over raw data files. Its WAVE files are refused for the same
// reason as a CUE sheet's (libcdio does not take cdrdao's byte offsets either).
Disc OpenToc(const std::string& tocPath) {
  auto text = ReadText(tocPath);
  if (!text) return {};
  ScratchFolder scratch;
  if (!scratch.ok()) return {};
  auto linkName = [](std::size_t i) { return "f" + std::to_string(i); };
  TocRename renamed =
      RenameTocDataFiles(*text, [&](std::size_t i) { return scratch.path() + "/" + linkName(i); });
  for (std::size_t i = 0; i < renamed.names.size(); ++i) {
    if (EndsWith(renamed.names[i], ".wav")) return {};
    std::string target = ResolveAgainst(FolderOf(tocPath), renamed.names[i]);
    if (!IsRegularFile(target) || scratch.Link(linkName(i), target).empty()) return {};
  }
  std::string copy = scratch.Write("image.toc", renamed.text);
  if (copy.empty()) return {};
  std::vector<bool> bigEndian;
  for (const std::string& file : renamed.trackFiles) bigEndian.push_back(!file.empty());
  return {OpenLocked(copy), std::nullopt, bigEndian};
}

// The system's first CD drive, or empty when it has none.
std::string DefaultDrive() {
  std::lock_guard<std::mutex> lock(g_cdioMutex);
  driver_id_t driver = DRIVER_DEVICE;
  char* device = cdio_get_default_device_driver(&driver);
  std::string path = device ? device : "";
  cdio_free(device);
  return path;
}

Disc OpenSource(const std::string& deviceOrImageOrEmpty) {
  InitCdio();
  const std::string deviceOrImage =
      deviceOrImageOrEmpty.empty() ? DefaultDrive() : deviceOrImageOrEmpty;
  if (deviceOrImage.empty()) return {};
  struct stat st;
  if (::stat(deviceOrImage.c_str(), &st) != 0) return {};
  if (S_ISBLK(st.st_mode)) return {OpenLocked(deviceOrImage), std::nullopt, {}};
  if (!S_ISREG(st.st_mode)) return {};
  if (EndsWith(deviceOrImage, ".cue")) return OpenCue(deviceOrImage);
  if (EndsWith(deviceOrImage, ".toc")) return OpenToc(deviceOrImage);
  return {OpenLocked(deviceOrImage), std::nullopt, {}};  // NRG and other self-contained images
}

struct TrackSpan {
  lsn_t first = 0;
  long sectors = 0;
};

std::optional<TrackSpan> AudioTrack(const Disc& disc, int track) {
  CdIo_t* cdio = disc.cdio.get();
  if (!cdio) return std::nullopt;
  track_t first = cdio_get_first_track_num(cdio);
  track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return std::nullopt;
  if (track < first || track >= int(first) + int(count)) return std::nullopt;
  if (cdio_get_track_format(cdio, track_t(track)) != TRACK_FORMAT_AUDIO) return std::nullopt;
  lsn_t start = cdio_get_track_lsn(cdio, track_t(track));
  lsn_t last = cdio_get_track_last_lsn(cdio, track_t(track));
  if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start) return std::nullopt;
  long sectors = long(last - start) + 1;
  if (disc.sectorsInData) sectors = std::min(sectors, *disc.sectorsInData - long(start));
  if (sectors <= 0) return std::nullopt;
  return TrackSpan{start, sectors};
}

long LengthMs(long sectors) { return long(std::int64_t(sectors) * 1000 / kSectorsPerSecond); }

class CdDecoder : public Decoder {
 public:
  CdDecoder(CdioPtr cdio, TrackSpan span, bool bigEndian)
      : cdio_(std::move(cdio)),
        span_(span),
        bigEndian_(bigEndian),
        buffer_(std::size_t(kSectorsPerRead) * CDIO_CD_FRAMESIZE_RAW) {}

  long Read(float* out, long frames) override {
    const long long total = (long long)span_.sectors * kFramesPerSector;
    long done = 0;
    while (done < frames && pos_ < total) {
      if (pos_ < bufFirst_ || pos_ >= bufFirst_ + bufFrames_) {
        if (!Fill(long(pos_ / kFramesPerSector))) break;
      }
      long offset = long(pos_ - bufFirst_);
      long n = std::min<long>(frames - done, long(bufFrames_) - offset);
      const std::uint8_t* src = buffer_.data() + std::size_t(offset) * 4;
      const int lo = bigEndian_ ? 1 : 0;
      for (long i = 0; i < 2 * n; ++i) {
        auto sample = std::int16_t(std::uint16_t(src[2 * i + lo] | (src[2 * i + 1 - lo] << 8)));
        out[2 * done + i] = float(sample) / 32768.0f;
      }
      done += n;
      pos_ += n;
    }
    return done;
  }

  bool Seek(long ms) override { return SeekFrame(MsToFrames(ms)); }

  bool SeekFrame(int64_t frame) override {
    if (frame < 0) return false;
    const long long total = (long long)span_.sectors * kFramesPerSector;
    pos_ = std::min<long long>(total, frame);
    return true;
  }

 private:
  bool Fill(long sector) {
    long count = std::min(kSectorsPerRead, span_.sectors - sector);
    if (count <= 0) return false;
    if (cdio_read_audio_sectors(cdio_.get(), buffer_.data(), span_.first + sector,
                                unsigned(count)) != DRIVER_OP_SUCCESS) {
      return false;
    }
    bufFirst_ = (long long)sector * kFramesPerSector;
    bufFrames_ = count * kFramesPerSector;
    return true;
  }

  CdioPtr cdio_;
  TrackSpan span_;
  bool bigEndian_;
  std::vector<std::uint8_t> buffer_;
  long long bufFirst_ = 0;  // the frame the buffer starts at
  long bufFrames_ = 0;
  long long pos_ = 0;  // the next frame to deliver, from the track's start
};

}  // namespace

std::optional<ItemInfo> ProbeCdTrack(const std::string& deviceOrImage, int track) {
  auto span = AudioTrack(OpenSource(deviceOrImage), track);
  if (!span) return std::nullopt;
  ItemInfo info;
  info.lengthMs = LengthMs(span->sectors);
  return info;
}

std::unique_ptr<Decoder> OpenCdTrack(const std::string& deviceOrImage, int track) {
  Disc disc = OpenSource(deviceOrImage);
  auto span = AudioTrack(disc, track);
  if (!span) return nullptr;
  return std::make_unique<CdDecoder>(std::move(disc.cdio), *span, disc.BigEndian(track));
}

}  // namespace zarbel::audio
