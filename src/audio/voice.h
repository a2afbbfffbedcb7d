// SPDX-License-Identifier: GPL-3.0-or-later
// One playing of an item: the ring the decoder thread fills and the mixer drains.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/decoder.h"
#include "audio/spsc_ring.h"

namespace zarbel::audio {

struct StereoFrame {
  float left;
  float right;
};

// A frame quieter than this in both channels (-60 dBFS) counts as silence.
constexpr float kSoundFloor = 0.001f;

// The decoder thread tops a ring up once this many frames of it are free; the mixer
// wakes it when its reading frees that much. 0.74 s: a playing stream wakes the decoder
// about once a second, and every ring (at least 0.75 s of sound, rounded up to a power
// of two: 65 536 frames) still holds half its sound or more when it is woken.
constexpr std::size_t kRefillFrames = 32768;

// Opens the item's decoder. Runs on the decoder thread; may read the disk.
using DecoderFactory = std::function<std::unique_ptr<Decoder>()>;

// Shared by three threads; each field says who writes it. The GUI thread keeps a
// voice alive until the mixer has set `released`, so the mixer's plain pointer
// never dangles; the decoder thread keeps its own reference until then, and once
// the voice is released it closes the decoder and frees the ring's memory, so a
// voice that has played costs only its few counters. A stopped voice keeps only the
// little of its ring the mixer may still fade out, however long its release takes.
struct Voice {
  Voice(DecoderFactory opener, int64_t startAtFrame, std::size_t ringFrames,
        std::shared_ptr<Voice> takeDecoderFrom)
      : open(std::move(opener)),
        predecessor(std::move(takeDecoderFrom)),
        startFrame(startAtFrame),
        ring(ringFrames) {}

  // Decoder thread only.
  DecoderFactory open;
  std::unique_ptr<Decoder> decoder;
  // Set by the GUI thread before the voice is shared: the voice this one replaces
  // after a seek. The decoder thread moves its open decoder over instead of
  // opening the file again, then drops the reference.
  std::shared_ptr<Voice> predecessor;
  bool trimmed = false;  // stopped: all but the fade-out's part of the ring given back

  const int64_t startFrame;    // where in the item the first frame of the ring lies
  SpscRing<StereoFrame> ring;  // decoder thread writes, mixer reads

  std::atomic<bool> endOfItem{false};    // decoder: nothing more will be written
  std::atomic<bool> abandoned{false};    // GUI: stop filling, the voice is going
  std::atomic<bool> released{false};     // mixer: no longer holds the voice
  std::atomic<int64_t> framesPlayed{0};  // mixer: frames taken from the ring
  // Decoder: the frames written to the ring so far, and the index of the last one
  // louder than kSoundFloor (-1: none yet). A track that stays silent, or goes on
  // without a sound, shows it here.
  int64_t framesDecoded = 0;
  std::atomic<int64_t> lastSoundFrame{-1};
  // GUI: set before a queued voice is posted; mixer: cleared at the frame it begins.
  std::atomic<bool> queued{false};

  // Any thread: true once the mixer can expect nothing more from the ring.
  bool Drained() const {
    return endOfItem.load(std::memory_order_acquire) && ring.Available() == 0;
  }
};

}  // namespace zarbel::audio
