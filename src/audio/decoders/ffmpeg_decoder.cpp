// SPDX-License-Identifier: GPL-3.0-or-later
// Streams through FFmpeg: probing (length, tags) and decoding to 44 100 Hz stereo.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "audio/decoder.h"
#include "audio/decoders/ffmpeg_handles.h"
#include "rules/audio/mp3_length.h"
#include "rules/audio/tag_text.h"

namespace zarbel::audio {

namespace {

// After a seek the MP3 decoder needs earlier frames (the bit reservoir) before
// it makes sound; decoding starts this much early and the extra is discarded.
constexpr long kSeekPrerollMs = 300;
// A run of undecodable packets this long means the rest of the file is garbage.
constexpr int kMaxBadPacketsInARow = 500;

void SilenceLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int AudioStreamOf(AVFormatContext* context) {
  return av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
}

// The audio stream of a file opened without reading packets. Some demuxers (MP3)
// leave the sample rate and channel count for the packets to tell, and FFmpeg's choice
// skips such streams: the first audio stream whose codec is known is taken.
int HeaderAudioStreamOf(AVFormatContext* context) {
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVCodecParameters* codec = context->streams[i]->codecpar;
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->codec_id != AV_CODEC_ID_NONE)
      return static_cast<int>(i);
  }
  return -1;
}

// True when the header alone gave the audio stream's codec, layout and length,
// which is all a probe needs (most containers: WAV, AIFF, Ogg, MP4, ASF).
bool HeaderTellsAll(AVFormatContext* context) {
  if (context->ctx_flags & AVFMTCTX_NOHEADER) return false;  // streams appear with packets
  const int index = AudioStreamOf(context);
  if (index < 0) return false;
  const AVStream* stream = context->streams[index];
  const AVCodecParameters* codec = stream->codecpar;
  return codec->codec_id != AV_CODEC_ID_NONE && codec->sample_rate > 0 &&
         codec->ch_layout.nb_channels > 0 && stream->duration != AV_NOPTS_VALUE &&
         stream->duration > 0;
}

// Raw PCM containers need one packet at most. FFmpeg would otherwise read its whole
// probe size of 16-bit PCM looking for a compressed stream disguised as PCM, which
// matters for playing only.
bool IsPcmContainer(const AVInputFormat* format) {
  for (const char* name : {"wav", "w64", "aiff"}) {
    if (std::strcmp(format->name, name) == 0) return true;
  }
  return false;
}
constexpr int64_t kPcmProbeBytes = 4096;

// A probe reads only what it needs: a player reads the first packets to learn
// everything about the streams. A full probe reads like a player but keeps the
// probe's answers: the reference the quick one must agree with.
enum class Purpose { Probe, FullProbe, Play };

// An MP3 file is told by its first frames (our own check, a few kilobytes), which
// spares guessing among every format FFmpeg knows. The demuxer's header then holds
// all a probe needs: the tags, the stream's layout, and the length when there is a
// Xing/Info or VBRI header (without one, the frame headers give it).
const AVInputFormat* KnownFormat(const std::string& path, Purpose purpose) {
  if (purpose != Purpose::Probe || !StartsWithMp3Frames(path)) return nullptr;
  return av_find_input_format("mp3");
}

// Opens a local regular file only: the "file:" prefix keeps a name with a colon
// from being read as a protocol, and the whitelist keeps playlists and
// manifests inside the file from reaching other protocols. `stream` is set to the
// audio stream to use; without one the file is refused.
FormatPtr OpenInput(const std::string& path, Purpose purpose, int& stream) {
  stream = -1;
  if (!IsRegularFile(path)) return nullptr;
  SilenceLibraryLog();
  const AVInputFormat* known = KnownFormat(path, purpose);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string url = "file:" + path;
  const int opened = avformat_open_input(&raw, url.c_str(), known, &options);
  av_dict_free(&options);
  if (opened < 0) return nullptr;  // the library frees the context itself
  FormatPtr context(raw);
  if (known) {
    stream = HeaderAudioStreamOf(raw);
    return stream >= 0 ? std::move(context) : nullptr;
  }
  if (purpose == Purpose::Probe && HeaderTellsAll(raw)) {
    stream = AudioStreamOf(raw);
    return context;
  }
  if (purpose == Purpose::Probe && IsPcmContainer(raw->iformat)) raw->probesize = kPcmProbeBytes;
  if (avformat_find_stream_info(raw, nullptr) < 0) return nullptr;
  stream = AudioStreamOf(raw);
  return stream >= 0 ? std::move(context) : nullptr;
}

// Without a Xing/Info header the MP3 demuxer guesses the length from the bit
// rate, which is far off for VBR files. The frame headers give it exactly; when
// they cannot be followed, the packets' durations add up exactly too, slowly.
long SumOfPacketDurationsMs(AVFormatContext* context, int index) {
  AVStream* stream = context->streams[index];
  PacketPtr packet(av_packet_alloc());
  if (!packet) return 0;
  int64_t total = 0;
  while (av_read_frame(context, packet.get()) >= 0) {
    if (packet->stream_index == index && packet->duration > 0) total += packet->duration;
    av_packet_unref(packet.get());
  }
  return static_cast<long>(av_rescale_q(total, stream->time_base, AVRational{1, 1000}));
}

long LengthMs(AVFormatContext* context, int index, const std::string& path) {
  AVStream* stream = context->streams[index];
  const bool mp3 = std::strcmp(context->iformat->name, "mp3") == 0;
  // Without the streams' first packets read, FFmpeg has made no guess yet.
  const bool guessed = context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ||
                       stream->duration == AV_NOPTS_VALUE || stream->duration <= 0;
  if (mp3 && guessed) {
    if (std::optional<long> ms = Mp3LengthFromFramesMs(path)) return *ms;
    return SumOfPacketDurationsMs(context, index);
  }
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    int64_t duration = stream->duration;
    // An MP3 header's frame count includes the encoder's delay, which the decoder
    // drops (the stream starts that late); without it the length is off by less
    // than the end's padding, under a frame.
    if (mp3 && stream->start_time != AV_NOPTS_VALUE && stream->start_time > 0 &&
        stream->start_time < duration) {
      duration -= stream->start_time;
    }
    return static_cast<long>(av_rescale_q(duration, stream->time_base, AVRational{1, 1000}));
  }
  if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
    return static_cast<long>(context->duration / (AV_TIME_BASE / 1000));
  }
  return 0;
}

// Longer values are binary blobs (private frames, embedded files), not text,
// and would make every idle playlist item as big as they are.
constexpr std::size_t kLongestTagValue = 16 * 1024;

void AppendTags(const AVDictionary* dictionary, std::vector<TagField>& tags) {
  const AVDictionaryEntry* entry = nullptr;
  while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX))) {
    if (std::strlen(entry->value) > kLongestTagValue) continue;
    tags.push_back({UpperAscii(entry->key), TagValueToUtf8(entry->value)});
  }
}

class FfmpegDecoder : public Decoder {
 public:
  FfmpegDecoder(FormatPtr format, CodecPtr codec, int index)
      : format_(std::move(format)),
        codec_(std::move(codec)),
        packet_(av_packet_alloc()),
        frame_(av_frame_alloc()),
        index_(index) {
    AVStream* stream = format_->streams[index_];
    timeBase_ = stream->time_base;
    origin_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  }
  bool Valid() const { return packet_ && frame_; }

  long Read(float* out, long frames) override {
    long written = 0;
    while (written < frames) {
      if (pendingAt_ < pending_.size()) {
        const std::size_t n = std::min<std::size_t>(pending_.size() - pendingAt_,
                                                    2 * static_cast<std::size_t>(frames - written));
        std::memcpy(out + 2 * written, pending_.data() + pendingAt_, n * sizeof(float));
        pendingAt_ += n;
        written += static_cast<long>(n / 2);
        continue;
      }
      pending_.clear();
      pendingAt_ = 0;
      if (!DecodeMore()) break;
    }
    return written;
  }

  bool Seek(long ms) override { return SeekFrame(MsToFrames(ms)); }

  bool SeekFrame(int64_t frame) override {
    // Positions count from the first sound the item makes, which is where the
    // first decoded frame's timestamp points.
    if (!originKnown_) DecodeMore();
    const long from = std::max(0L, FramesToMs(frame) - kSeekPrerollMs);
    const int64_t target = origin_ + av_rescale_q(from, AVRational{1, 1000}, timeBase_);
    if (av_seek_frame(format_.get(), index_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format_.get(), index_, INT64_MIN, target, target, 0) < 0) {
      return false;
    }
    avcodec_flush_buffers(codec_.get());
    resampler_.reset();  // drops the resampler's delayed samples from before the seek
    pending_.clear();
    pendingAt_ = 0;
    draining_ = finished_ = false;
    discardUntilFrame_ = frame;
    return true;
  }

 private:
  // Decodes at least one frame into pending_; false at the end of the item.
  bool DecodeMore() {
    int badPackets = 0;
    while (!finished_) {
      const int received = avcodec_receive_frame(codec_.get(), frame_.get());
      if (received == 0) {
        Convert(*frame_);
        av_frame_unref(frame_.get());
        if (!pending_.empty()) return true;
        continue;
      }
      if (received != AVERROR(EAGAIN)) {  // the end, or a decoder that gave up
        finished_ = true;
        FlushResampler();
        return !pending_.empty();
      }
      if (draining_) {
        finished_ = true;
        continue;
      }
      if (av_read_frame(format_.get(), packet_.get()) < 0) {
        draining_ = true;
        avcodec_send_packet(codec_.get(), nullptr);
        continue;
      }
      if (packet_->stream_index == index_) {
        if (avcodec_send_packet(codec_.get(), packet_.get()) < 0) {
          if (++badPackets > kMaxBadPacketsInARow) draining_ = true;
        } else {
          badPackets = 0;
        }
      }
      av_packet_unref(packet_.get());
    }
    return false;
  }

  bool SetUpResampler(const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    if (channels <= 0 || frame.sample_rate <= 0) return false;
    mono_ = channels == 1;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, mono_ ? 1 : 2);
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, kMixRate,
                            const_cast<AVChannelLayout*>(&frame.ch_layout),
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                            nullptr) < 0) {
      return false;
    }
    SwrPtr resampler(raw);
    if (swr_init(raw) < 0) return false;
    resampler_ = std::move(resampler);
    resampledIn_ = resampledOut_ = 0;
    inRate_ = frame.sample_rate;
    inFormat_ = frame.format;
    inChannels_ = channels;
    return true;
  }

  // Samples of `frame` before the seek target are dropped here, before resampling.
  int SamplesToDiscard(const AVFrame& frame) {
    const int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    if (!originKnown_) {
      // Some decoders (WMA) hold frames back: their first frame is stamped later
      // than the stream's start, and that frame is where playing begins.
      originKnown_ = true;
      if (pts != AV_NOPTS_VALUE) origin_ = pts;
    }
    if (discardUntilFrame_ < 0) return 0;
    if (pts == AV_NOPTS_VALUE) {
      discardUntilFrame_ = -1;
      return 0;
    }
    const int64_t at = av_rescale_q(pts - origin_, timeBase_, AVRational{1, frame.sample_rate});
    const int64_t target = av_rescale(discardUntilFrame_, frame.sample_rate, kMixRate);
    const int64_t skip = std::clamp<int64_t>(target - at, 0, frame.nb_samples);
    if (skip < frame.nb_samples) discardUntilFrame_ = -1;
    return static_cast<int>(skip);
  }

  void Convert(const AVFrame& frame) {
    const int skip = SamplesToDiscard(frame);
    if (skip >= frame.nb_samples) return;
    if (!resampler_ || frame.sample_rate != inRate_ || frame.format != inFormat_ ||
        frame.ch_layout.nb_channels != inChannels_) {
      if (!SetUpResampler(frame)) return;
    }
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const int bytes = av_get_bytes_per_sample(format);
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
    const int planes = planar ? inChannels_ : 1;
    if (planes > AV_NUM_DATA_POINTERS) return;
    for (int p = 0; p < planes; ++p) {
      in[p] = frame.extended_data[p] +
              static_cast<std::size_t>(skip) * bytes * (planar ? 1 : inChannels_);
    }
    Resample(in, frame.nb_samples - skip);
  }

  void Resample(const uint8_t** in, int count) {
    const int room = swr_get_out_samples(resampler_.get(), count);
    if (room <= 0) return;
    converted_.resize(static_cast<std::size_t>(room) * (mono_ ? 1 : 2));
    uint8_t* out = reinterpret_cast<uint8_t*>(converted_.data());
    const int got = swr_convert(resampler_.get(), &out, room, in, count);
    resampledIn_ += count;
    if (got <= 0) return;
    resampledOut_ += got;
    // A mono item plays at full level on both sides.
    for (int i = 0; i < got; ++i) {
      if (mono_) {
        pending_.push_back(converted_[i]);
        pending_.push_back(converted_[i]);
      } else {
        pending_.push_back(converted_[2 * i]);
        pending_.push_back(converted_[2 * i + 1]);
      }
    }
  }

  // The resampler's tail is cut to the item's length at the mixing rate, rounded to the
  // nearest frame: items played one after the other keep the timing of one piece, whatever
  // their lengths at their own rate.
  void FlushResampler() {
    if (!resampler_) return;
    Resample(nullptr, 0);
    const int64_t length = av_rescale(resampledIn_, kMixRate, inRate_);
    const int64_t excess = std::min<int64_t>(
        resampledOut_ - length, static_cast<int64_t>(pending_.size() - pendingAt_) / 2);
    if (excess > 0) pending_.resize(pending_.size() - 2 * static_cast<std::size_t>(excess));
  }

  FormatPtr format_;
  CodecPtr codec_;
  PacketPtr packet_;
  FramePtr frame_;
  SwrPtr resampler_;
  int index_;
  AVRational timeBase_{1, 1};
  int64_t origin_ = 0;
  bool originKnown_ = false;
  int inRate_ = 0, inFormat_ = -1, inChannels_ = 0;
  bool mono_ = false;
  bool draining_ = false, finished_ = false;
  int64_t discardUntilFrame_ = -1;  // at kMixRate
  // What the resampler took (at the item's rate) and gave (at kMixRate) since it was set up.
  int64_t resampledIn_ = 0, resampledOut_ = 0;
  std::vector<float> pending_;  // interleaved stereo, decoded but not yet read
  std::size_t pendingAt_ = 0;
  std::vector<float> converted_;
};

std::optional<ItemInfo> ProbeWith(const std::string& path, Purpose purpose) {
  int index = -1;
  FormatPtr context = OpenInput(path, purpose, index);
  if (!context) return std::nullopt;
  ItemInfo info;
  AppendTags(context->metadata, info.tags);
  AppendTags(context->streams[index]->metadata, info.tags);
  info.lengthMs = LengthMs(context.get(), index, path);
  return info;
}

}  // namespace

std::optional<ItemInfo> ProbeFfmpeg(const std::string& path) {
  return ProbeWith(path, Purpose::Probe);
}

std::optional<ItemInfo> ProbeFfmpegFully(const std::string& path) {
  return ProbeWith(path, Purpose::FullProbe);
}

std::unique_ptr<Decoder> OpenFfmpeg(const std::string& path) {
  int index = -1;
  FormatPtr context = OpenInput(path, Purpose::Play, index);
  if (!context) return nullptr;
  AVStream* stream = context->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr codecContext(avcodec_alloc_context3(codec));
  if (!codecContext || avcodec_parameters_to_context(codecContext.get(), stream->codecpar) < 0) {
    return nullptr;
  }
  codecContext->pkt_timebase = stream->time_base;
  if (avcodec_open2(codecContext.get(), codec, nullptr) < 0) return nullptr;
  // Other streams (cover pictures) are skipped by the demuxer, not read and dropped.
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    if (static_cast<int>(i) != index) context->streams[i]->discard = AVDISCARD_ALL;
  }
  auto decoder =
      std::make_unique<FfmpegDecoder>(std::move(context), std::move(codecContext), index);
  if (!decoder->Valid()) return nullptr;
  return decoder;
}

}  // namespace zarbel::audio
