// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between the mixer and the things that turn an item into sound.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarbel::audio {

constexpr int kMixRate = 44100;  // every decoder delivers stereo at this rate

// Positions at kMixRate; milliseconds round down to the frame they start in.
constexpr int64_t MsToFrames(long ms) { return static_cast<int64_t>(ms) * kMixRate / 1000; }
constexpr long FramesToMs(int64_t frames) { return static_cast<long>(frames * 1000 / kMixRate); }

// One open, playable item. Created and used by one decoder thread at a time;
// never touched by the output callback.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Writes up to `frames` interleaved stereo frames (float, -1..1) at kMixRate.
  // Returns the number written; 0 means the item has ended (or failed).
  virtual long Read(float* out, long frames) = 0;
  // The next Read starts at `ms` from the beginning. False when impossible.
  virtual bool Seek(long ms) = 0;
  // The next Read starts at `frame` (at kMixRate) from the beginning; decoders that
  // cannot tell frames apart start at the millisecond it lies in.
  virtual bool SeekFrame(int64_t frame) { return Seek(FramesToMs(frame)); }
};

struct TagField {
  std::string name;   // upper case: "ARTIST", "TITLE", ...
  std::string value;  // as the file holds it, without a terminating zero
};

// What a cheap probe finds out without keeping anything open.
struct ItemInfo {
  long lengthMs = 0;  // 0 when the item cannot tell
  std::vector<TagField> tags;
};

// True when `path` names a regular file (after following links). Directories,
// FIFOs and device nodes are refused before anything opens them: opening a FIFO
// would wait for a writer. Any thread.
bool IsRegularFile(const std::string& path);

// Probes return nullopt when the file is not of their kind (or unreadable).
// Openers return nullptr on failure. Both may be called from any thread and
// only touch regular files. Paths are bytes, passed as they are.
std::optional<ItemInfo> ProbeFfmpeg(const std::string& path);
// The same answers found the slow way: the format guessed from the bytes and the
// first packets of every stream read. For checking the quick probe against.
std::optional<ItemInfo> ProbeFfmpegFully(const std::string& path);
std::unique_ptr<Decoder> OpenFfmpeg(const std::string& path);

// MIDI (header "MThd" or RIFF RMID) through the synthesiser. The probe's
// length comes from the file's tempo map.
bool LooksLikeMidi(const std::string& path);
std::optional<ItemInfo> ProbeMidi(const std::string& path);
std::unique_ptr<Decoder> OpenMidi(const std::string& path);

// Tracker modules (MOD, S3M, XM, IT, ...), played once.
bool LooksLikeModule(const std::string& path);
std::unique_ptr<Decoder> OpenModule(const std::string& path);

// One audio track of a CD device or a disc image (CUE/BIN, cdrdao TOC, NRG).
// An empty name stands for the system's first CD drive.
std::optional<ItemInfo> ProbeCdTrack(const std::string& deviceOrImage, int track);
std::unique_ptr<Decoder> OpenCdTrack(const std::string& deviceOrImage, int track);

}  // namespace zarbel::audio
