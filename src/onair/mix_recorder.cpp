// SPDX-License-Identifier: GPL-3.0-or-later
#include "onair/mix_recorder.h"

#include <chrono>
#include <system_error>

#include "rules/playlist/atomic_file.h"

namespace onair {

namespace {

// The encoder thread takes the program in slices of this many frames (93 ms) and looks
// for more this often when the tap is empty.
constexpr std::size_t kSliceFrames = 4096;
constexpr std::chrono::milliseconds kPoll{50};

// FLAC leaves the switch by its break and shares the last return, which also gives a value outside
// the enum a defined result.
zarbel::audio::EncodedFormat EncodedFormatOf(Format format) {
  switch (format) {
    case Format::kVorbis:
      return zarbel::audio::EncodedFormat::kVorbis;
    case Format::kOpus:
      return zarbel::audio::EncodedFormat::kOpus;
    case Format::kMp3:
      return zarbel::audio::EncodedFormat::kMp3;
    case Format::kFlac:
      break;
  }
  return zarbel::audio::EncodedFormat::kFlac;
}

// The sheet lies beside the recording, so it names the file without its folder: "/mixes/a.flac"
// gives "a.flac".
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

MixRecorder::MixRecorder(zarbel::audio::ProgramTap& tap) : tap_(tap) {}

MixRecorder::~MixRecorder() { Stop(); }

bool MixRecorder::Start(const std::string& path, Format format, int bitrateKbps,
                        std::string* error) {
  // After a failure the old thread has ended but is not yet joined. Stop joins it; assigning a new
  // thread over a joinable one would terminate the program.
  Stop();
  MakeParentFolders(path);
  zarbel::audio::EncoderSettings settings;
  settings.format = EncodedFormatOf(format);
  settings.bitrateKbps = bitrateKbps;
  std::string why;
  encoder_ = zarbel::audio::OpenFileEncoder(path, settings, &why);
  if (!encoder_) {
    if (error) *error = path + ": " + why;
    return false;
  }
  format_ = format;
  path_ = path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_.clear();
    firstKnown_ = false;
    // Set even when no new track comes, so that the track carried over gets into the new sheet.
    tracksChanged_ = true;
    // Only the track heard now carries over into the new recording.
    if (tracks_.size() > 1) tracks_.erase(tracks_.begin(), tracks_.end() - 1);
  }
  failed_ = false;
  failureTaken_ = false;
  stop_ = false;
  encodedFrames_ = 0;
  tap_.Open();
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void MixRecorder::Stop() {
  // A failure leaves running_ true, so the ended thread is still joined here.
  if (!running_) return;
  // The tap closes before stop_ is set, so once the encoder thread sees stop_, an empty read means
  // that the rest has been taken.
  tap_.Close();
  stop_ = true;
  wake_.notify_all();
  thread_.join();
  running_ = false;
}

bool MixRecorder::TakeFailure(std::string* why) {
  // failed_ is tested first, so asking before a failure does not use up the one report.
  if (!failed_.load() || failureTaken_.exchange(true)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (why) *why = failure_;
  return true;
}

long MixRecorder::RecordedMs() const {
  // Multiplying first keeps the milliseconds; dividing first would leave whole seconds only.
  return static_cast<long>(encodedFrames_.load() * 1000 / zarbel::audio::kMixRate);
}

void MixRecorder::TrackHeard(const std::string& performer, const std::string& title,
                             std::uint64_t atFrame) {
  std::lock_guard<std::mutex> lock(mutex_);
  tracks_.push_back({performer, title, atFrame});
  tracksChanged_ = true;
}

// Runs on the encoder thread. failed_ is set last, so whoever sees it finds the text already in
// failure_.
void MixRecorder::Fail(const std::string& why) {
  tap_.Close();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = path_ + ": " + why;
  }
  failed_ = true;
}

// The text is built under the lock but written to disk after it is released, so a slow disk does
// not hold up TrackHeard.
void MixRecorder::WriteCueIfChanged() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!firstKnown_ || !tracksChanged_ || tracks_.empty()) return;
    tracksChanged_ = false;
    text = CueSheetText(NameOf(path_), format_, firstFrame_, zarbel::audio::kMixRate, tracks_);
  }
  try {
    ReplaceFileContents(CuePath(), text);
  } catch (const std::system_error&) {
    // The recording itself reports a disk that refuses; the sheet is written again
    // with the next track.
  }
}

void MixRecorder::Run() {
  std::vector<zarbel::audio::StereoFrame> slice(kSliceFrames);
  for (;;) {
    // Read before the tap: a stop that arrives after this line gets another round, which takes
    // what was still waiting.
    const bool stopping = stop_.load();
    const std::size_t got = held_.load() ? 0 : tap_.Read(slice.data(), slice.size());
    if (got > 0) {
      // Read without the lock, since only this thread changes the flag while it runs.
      if (!firstKnown_) {
        std::lock_guard<std::mutex> lock(mutex_);
        firstFrame_ = tap_.FirstFrame();
        firstKnown_ = true;
      }
      if (!encoder_->Encode(&slice[0].left, got)) {
        Fail(encoder_->Error());
        break;
      }
      encodedFrames_ += got;
      continue;
    }
    if (stopping) break;
    WriteCueIfChanged();
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, kPoll, [this] { return stop_.load(); });
  }
  // Finish can fail too, and is then reported like a failed Encode.
  if (!failed_.load() && !encoder_->Finish()) Fail(encoder_->Error());
  encoder_.reset();  // closes the file, also after a failure
  WriteCueIfChanged();
}

}  // namespace onair
