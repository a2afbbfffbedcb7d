// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between the program's consumers (the recording, the stream) and the
// codecs that turn the program into a file or a byte stream. The encoders live in the
// codec module with the decoders (decoder_table.h); nothing here names a codec library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zarbel::audio {

enum class EncodedFormat { kFlac, kVorbis, kOpus, kMp3 };

struct EncoderSettings {
  EncodedFormat format = EncodedFormat::kFlac;
  int bitrateKbps = 128;  // Vorbis, Opus and MP3; FLAC is lossless
  // The first title of a stream (Vorbis comments); empty: none.
  std::string title;
};

// Where a stream's bytes go (a network connection). Called on the encoder's thread.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be taken: the encoder reports a failure.
  virtual bool Take(const std::uint8_t* bytes, std::size_t count) = 0;
};

// One encoding under way. Used by one thread at a time.
class AudioEncoder {
 public:
  virtual ~AudioEncoder() = default;
  // Encodes `count` frames of the program (interleaved stereo floats, kMixRate, -1..1). Written out
  // as the codec delivers; a file is flushed to the system after every write, so that a killed
  // process leaves it playable up to the last packet. False when writing failed (a full
  // disk); Error says why, and nothing more is written.
  virtual bool Encode(const float* frames, std::size_t count) = 0;
  // A stream only: from the next frame on, the stream carries `title` (Ogg: a new chained
  // stream with the title in its comments). False where the format cannot.
  virtual bool SetTitle(const std::string& title) = 0;
  // Encodes what the codec still holds and closes the container. False when writing
  // failed.
  virtual bool Finish() = 0;
  virtual std::string Error() const = 0;
};

// Any thread. Null with `error` set when the file cannot be made or the codec is missing.
std::unique_ptr<AudioEncoder> OpenFileEncoder(const std::string& path,
                                              const EncoderSettings& settings, std::string* error);
// A stream of the format's container into `sink`, which must outlive the encoder.
std::unique_ptr<AudioEncoder> OpenStreamEncoder(ByteSink* sink, const EncoderSettings& settings,
                                                std::string* error);

}  // namespace zarbel::audio
