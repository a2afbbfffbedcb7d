// SPDX-License-Identifier: GPL-3.0-or-later
// Owners of FFmpeg's handles, shared by the decoders and the encoders.
#pragma once
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace zarbel::audio {

// Deleters that let std::unique_ptr release FFmpeg objects: the library's free functions take a
// pointer's address and null it, so each deleter passes its own by-value parameter.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFreer {
  void operator()(SwrContext* c) const { swr_free(&c); }
};
// Unreferences the frame's buffers first, so data shared with another frame stays alive.
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
// Also drops the packet's reference to its payload, so no av_packet_unref is needed before
// destruction.
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

}  // namespace zarbel::audio
