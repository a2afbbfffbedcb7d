// SPDX-License-Identifier: GPL-3.0-or-later
// The recording of the mix: the program, taken from its tap on a thread of its own,
// encoded into a file, with a CUE sheet beside it that names each track from the moment
// it became the one heard. A write that fails (a full disk) ends the recording and is
// reported once; playing is never held up by it.
//
// Every member is for the GUI thread unless its comment says otherwise.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/decoders/audio_encoder.h"
#include "audio/program_tap.h"
#include "rules/onair/recording_rules.h"

namespace onair {

class MixRecorder {
 public:
  explicit MixRecorder(zarbel::audio::ProgramTap& tap);
  ~MixRecorder();
  MixRecorder(const MixRecorder&) = delete;
  MixRecorder& operator=(const MixRecorder&) = delete;

  // Makes the folder, opens the file (its header written) and starts taking the
  // program. False, with `error` in words a user reads, when the file cannot be made:
  // then nothing has started. The format follows `format`; `path` is used as it is.
  bool Start(const std::string& path, Format format, int bitrateKbps, std::string* error);
  // Encodes what the tap still holds, closes the file and writes the CUE sheet a last
  // time. Waits for the encoder thread (which has at most a slice to finish).
  void Stop();
  // Started, and neither stopped nor ended by a failure.
  bool Running() const { return running_ && !failed_.load(); }
  // True once when the recording ended by itself; `why` says what failed.
  bool TakeFailure(std::string* why);
  const std::string& Path() const { return path_; }
  std::string CuePath() const { return WithExtension(path_, ".cue"); }
  // Any thread: the length recorded so far, in milliseconds of the program.
  long RecordedMs() const;
  // Any thread: the blocks the tap dropped because this recorder fell behind.
  std::uint64_t DroppedBlocks() const { return tap_.DroppedBlocks(); }

  // `track` became the one heard at mix position `atFrame` (ProgramTap::MixedFrames);
  // given before the recording starts too, so that its first track is named.
  void TrackHeard(const std::string& performer, const std::string& title, std::uint64_t atFrame);

  // Tests: the encoder thread takes nothing from the tap while held.
  void HoldForTesting(bool held) { held_.store(held); }

 private:
  void Run();
  // Encoder thread: writes the CUE sheet if a track came since it was last written.
  void WriteCueIfChanged();
  void Fail(const std::string& why);

  zarbel::audio::ProgramTap& tap_;
  std::unique_ptr<zarbel::audio::AudioEncoder> encoder_;  // the encoder thread's once started
  Format format_ = Format::kFlac;
  std::string path_;
  bool running_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> held_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> failureTaken_{false};
  std::atomic<std::uint64_t> encodedFrames_{0};
  std::mutex mutex_;  // guards what follows: shared by the GUI and the encoder thread
  std::condition_variable wake_;
  std::string failure_;
  std::vector<CueTrack> tracks_;
  bool tracksChanged_ = false;
  std::uint64_t firstFrame_ = 0;
  bool firstKnown_ = false;
};

}  // namespace onair
