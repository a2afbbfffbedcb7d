// SPDX-License-Identifier: GPL-3.0-or-later
// The program encoded through FFmpeg: FLAC in its own container, Vorbis and Opus in Ogg,
// MP3 as plain frames; into a file or, through a sink, into a stream.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
}

#include "audio/decoder.h"
#include "audio/decoders/audio_encoder.h"
#include "audio/decoders/ffmpeg_handles.h"

namespace zarbel::audio {

namespace {

// An Ogg page is closed at least this often: a killed recording loses at most this much,
// and a stream's listener starts this soon.
constexpr const char* kOggPageMicroseconds = "100000";

struct OutputFreer {
  void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
struct FifoFreer {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct IoCloser {
  void operator()(AVIOContext* io) const {
    if (!io) return;
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFreer>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFreer>;
using IoPtr = std::unique_ptr<AVIOContext, IoCloser>;

struct Codec {
  const char* encoder;
  const char* muxer;
  int rate;
};

Codec CodecOf(EncodedFormat format) {
  switch (format) {
    case EncodedFormat::kVorbis:
      return {"libvorbis", "ogg", kMixRate};
    case EncodedFormat::kOpus:
      return {"libopus", "ogg", 48000};  // Opus knows no 44.1 kHz
    case EncodedFormat::kMp3:
      return {"libmp3lame", "mp3", kMixRate};
    case EncodedFormat::kFlac:
      break;
  }
  return {"flac", "flac", kMixRate};
}

std::string ErrorText(int code) {
  if (code == AVERROR(ENOSPC)) return std::strerror(ENOSPC);
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Vorbis at a bitrate through its quality scale: the encoder's bitrate management would
// hold packets back for its reservoir (most of a second), which a stream's listener and
// its titles would wait for. The quality whose nominal stereo rate is the one asked for.
void SetVorbisQuality(AVCodecContext* c, int kbps) {
  static constexpr struct {
    int kbps;
    float quality;
  } kScale[] = {{64, 0},  {80, 1},  {96, 2},  {112, 3}, {128, 4}, {160, 5},
                {192, 6}, {224, 7}, {256, 8}, {320, 9}, {500, 10}};
  float quality = 10;
  for (std::size_t i = 0; i < std::size(kScale); ++i) {
    if (kbps > kScale[i].kbps) continue;
    if (i == 0) {
      quality = 0;
    } else {
      const auto& lo = kScale[i - 1];
      const auto& hi = kScale[i];
      quality = lo.quality + (hi.quality - lo.quality) * static_cast<float>(kbps - lo.kbps) /
                                 static_cast<float>(hi.kbps - lo.kbps);
    }
    break;
  }
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->global_quality = static_cast<int>(quality * FF_QP2LAMBDA);
}

int WriteToSink(void* opaque, uint8_t* bytes, int count) {
  auto* sink = static_cast<ByteSink*>(opaque);
  return sink->Take(bytes, static_cast<std::size_t>(count)) ? count : AVERROR(EIO);
}

class FfmpegEncoder final : public AudioEncoder {
 public:
  FfmpegEncoder(EncoderSettings settings, ByteSink* sink)
      : settings_(std::move(settings)), codec_(CodecOf(settings_.format)), sink_(sink) {}

  ~FfmpegEncoder() override {
    if (file_) avio_closep(&file_);
  }

  // The file (or the sink's stream) is opened and its header written.
  bool Open(const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);
    if (sink_) {
      auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
      if (!buffer) return Fail("out of memory");
      io_.reset(avio_alloc_context(buffer, kIoBuffer, 1, sink_, nullptr, WriteToSink, nullptr));
      if (!io_) {
        av_free(buffer);
        return Fail("out of memory");
      }
    } else {
      AVIOContext* file = nullptr;
      const int opened = avio_open(&file, path.c_str(), AVIO_FLAG_WRITE);
      if (opened < 0) return Fail(ErrorText(opened));
      file_ = file;
    }
    return Begin(settings_.title);
  }

  bool Encode(const float* frames, std::size_t count) override {
    if (failed_) return false;
    while (count > 0) {
      const int n = static_cast<int>(std::min<std::size_t>(count, kSlice));
      const auto* in = reinterpret_cast<const uint8_t*>(frames);
      const int room = swr_get_out_samples(resampler_.get(), n);
      if (av_samples_alloc(converted_, nullptr, 2, room, codecContext_->sample_fmt, 0) < 0)
        return Fail("out of memory");
      const int got = swr_convert(resampler_.get(), converted_, room, &in, n);
      const bool stored =
          got >= 0 &&
          av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted_), got) == got;
      av_freep(&converted_[0]);
      if (!stored) return Fail("the codec refused the samples");
      frames += 2 * n;
      count -= static_cast<std::size_t>(n);
      while (av_audio_fifo_size(fifo_.get()) >= frameSize_) {
        if (!SendFrame(frameSize_)) return false;
      }
    }
    return true;
  }

  bool SetTitle(const std::string& title) override {
    if (failed_ || std::strcmp(codec_.muxer, "ogg") != 0) return false;
    // A new chained stream: its comment header carries the title. Its first pages go out
    // at once, so that the server tells of the title when it is heard.
    if (!End() || !Begin(title)) return false;
    pagesToFlush_ = kFlushedPages;
    return true;
  }

  bool Finish() override {
    if (failed_) return false;
    const bool ended = End();
    if (file_) {
      const int closed = avio_closep(&file_);
      if (closed < 0 && ended) return Fail(ErrorText(closed));
    }
    return ended;
  }

  std::string Error() const override { return error_; }

 private:
  static constexpr int kIoBuffer = 16 * 1024;
  static constexpr std::size_t kSlice = 4096;
  static constexpr int kFlushedPages = 3;

  bool Fail(const std::string& why) {
    failed_ = true;
    error_ = why;
    return false;
  }

  AVIOContext* Io() { return sink_ ? io_.get() : file_; }

  // A codec and a container (with `title` in its metadata) on the open file or sink.
  bool Begin(const std::string& title) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codec_.encoder);
    if (!codec) return Fail(std::string("FFmpeg has no ") + codec_.encoder + " encoder");
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, codec_.muxer, nullptr) < 0 || !raw)
      return Fail(std::string("FFmpeg has no ") + codec_.muxer + " container");
    output_.reset(raw);
    output_->pb = Io();
    output_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
    codecContext_.reset(avcodec_alloc_context3(codec));
    if (!codecContext_) return Fail("out of memory");
    AVCodecContext* c = codecContext_.get();
    c->sample_rate = codec_.rate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // FLAC keeps 16 bits: the program rounded to the nearest step, no dither.
    if (settings_.format == EncodedFormat::kFlac) c->sample_fmt = AV_SAMPLE_FMT_S16;
    else if (settings_.format == EncodedFormat::kVorbis) SetVorbisQuality(c, settings_.bitrateKbps);
    else c->bit_rate = static_cast<int64_t>(settings_.bitrateKbps) * 1000;
    c->time_base = AVRational{1, codec_.rate};
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(c, codec, nullptr);
    if (opened < 0) return Fail(ErrorText(opened));
    frameSize_ = c->frame_size > 0 ? c->frame_size : 1024;
    AVStream* stream = avformat_new_stream(output_.get(), nullptr);
    if (!stream) return Fail("out of memory");
    avcodec_parameters_from_context(stream->codecpar, c);
    stream->time_base = c->time_base;
    if (!title.empty()) av_dict_set(&stream->metadata, "title", title.c_str(), 0);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "page_duration", kOggPageMicroseconds, 0);
    // A plain run of frames: no header a stream's listener would have to skip, none to
    // rewrite at the end of a file that may never come.
    av_dict_set(&options, "id3v2_version", "0", 0);
    av_dict_set(&options, "write_xing", "0", 0);
    const int written = avformat_write_header(output_.get(), &options);
    av_dict_free(&options);
    if (written < 0) return Fail(ErrorText(written));

    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &stereo,
                            AV_SAMPLE_FMT_FLT, kMixRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      swr_free(&swr);
      return Fail("no sample conversion");
    }
    resampler_.reset(swr);
    fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, 2, frameSize_));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!fifo_ || !frame_ || !packet_) return Fail("out of memory");
    pts_ = 0;
    return true;
  }

  // Encodes what is held, the codec's own delay included, and closes the container.
  bool End() {
    const int held = av_audio_fifo_size(fifo_.get());
    if (held > 0 && !SendFrame(held)) return false;
    if (!Drain(nullptr)) return false;
    const int ended = av_write_trailer(output_.get());
    if (ended < 0) return Fail(ErrorText(ended));
    avio_flush(Io());
    if (Io()->error < 0) return Fail(ErrorText(Io()->error));
    return true;
  }

  bool SendFrame(int samples) {
    AVFrame* f = frame_.get();
    av_frame_unref(f);
    f->nb_samples = samples;
    f->format = codecContext_->sample_fmt;
    f->sample_rate = codecContext_->sample_rate;
    av_channel_layout_copy(&f->ch_layout, &codecContext_->ch_layout);
    if (av_frame_get_buffer(f, 0) < 0) return Fail("out of memory");
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(f->data), samples);
    f->pts = pts_;
    pts_ += samples;
    return Drain(f);
  }

  // Sends `frame` (null: the end) and writes every packet the codec gives back.
  bool Drain(AVFrame* frame) {
    const int sent = avcodec_send_frame(codecContext_.get(), frame);
    if (sent < 0) return Fail(ErrorText(sent));
    for (;;) {
      const int got = avcodec_receive_packet(codecContext_.get(), packet_.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return Fail(ErrorText(got));
      av_packet_rescale_ts(packet_.get(), codecContext_->time_base, output_->streams[0]->time_base);
      packet_->stream_index = 0;
      int written = av_write_frame(output_.get(), packet_.get());
      av_packet_unref(packet_.get());
      if (written >= 0 && pagesToFlush_ > 0) {
        --pagesToFlush_;
        written = av_write_frame(output_.get(), nullptr);  // closes the page
      }
      if (written < 0 || Io()->error < 0)
        return Fail(ErrorText(written < 0 ? written : Io()->error));
    }
  }

  EncoderSettings settings_;
  Codec codec_;
  ByteSink* sink_;
  IoPtr io_;                     // a stream's, into the sink
  AVIOContext* file_ = nullptr;  // a file's, closed by Finish or the destructor
  OutputPtr output_;
  CodecPtr codecContext_;
  SwrPtr resampler_;
  FifoPtr fifo_;
  FramePtr frame_;
  PacketPtr packet_;
  uint8_t* converted_[AV_NUM_DATA_POINTERS] = {};
  int frameSize_ = 1024;
  int pagesToFlush_ = 0;  // packets of a new chained stream that close a page each
  int64_t pts_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace

std::unique_ptr<AudioEncoder> OpenFileEncoderHere(const std::string& path,
                                                  const EncoderSettings& settings,
                                                  std::string* error) {
  auto encoder = std::make_unique<FfmpegEncoder>(settings, nullptr);
  if (encoder->Open(path)) return encoder;
  if (error) *error = encoder->Error();
  return nullptr;
}

std::unique_ptr<AudioEncoder> OpenStreamEncoderHere(ByteSink* sink, const EncoderSettings& settings,
                                                    std::string* error) {
  auto encoder = std::make_unique<FfmpegEncoder>(settings, sink);
  if (encoder->Open("")) return encoder;
  if (error) *error = encoder->Error();
  return nullptr;
}

}  // namespace zarbel::audio
