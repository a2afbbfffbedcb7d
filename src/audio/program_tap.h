// SPDX-License-Identifier: GPL-3.0-or-later
// The program as it leaves the mixer: the mix after the channels' volumes, fades and
// level stage and after the limiter, before the master volume (the master is the room's
// monitor: turning the room down changes neither a recording nor a stream). One tap
// feeds one consumer thread (an encoder) through a ring of its own.
//
// The mixing thread offers every block it mixes; a block goes in whole or, when the
// consumer has fallen behind and the ring has no room for it, not at all, and is
// counted. The mixing side never waits, allocates or locks here.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/spsc_ring.h"
#include "audio/voice.h"

namespace zarbel::audio {

class ProgramTap {
 public:
  // Four seconds at the mix rate: room for an encoder's slow moments (a disk that
  // stalls, a codec's larger block) without dropping.
  static constexpr std::size_t kDefaultFrames = 4 * 44100;
  explicit ProgramTap(std::size_t frames = kDefaultFrames) : ring_(frames) {}

  // Consumer thread: starts taking the program from the next block on. What an earlier
  // consumer left in the ring is discarded; the counters start over.
  void Open();
  // Consumer thread: takes no more blocks from the next one on.
  void Close() { open_.store(false, std::memory_order_release); }
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }

  // Mixing thread: `frames` interleaved stereo frames of the program.
  void Offer(const float* frames, std::size_t count);

  // Consumer thread: copies up to `count` frames out; returns how many.
  std::size_t Read(StereoFrame* to, std::size_t count) { return ring_.Read(to, count); }
  // Consumer thread, once it has read a frame: the mix position (frames mixed since the
  // mixer started) of the first frame it was given.
  std::uint64_t FirstFrame() const { return firstFrame_.load(std::memory_order_acquire); }

  // Any thread. The blocks left out since Open because the consumer had fallen behind,
  // and their frames.
  std::uint64_t DroppedBlocks() const { return droppedBlocks_.load(std::memory_order_relaxed); }
  std::uint64_t DroppedFrames() const { return droppedFrames_.load(std::memory_order_relaxed); }
  // Any thread: frames mixed since the mixer started, offered or not.
  std::uint64_t MixedFrames() const { return mixed_.load(std::memory_order_acquire); }

 private:
  SpscRing<StereoFrame> ring_;
  std::atomic<bool> open_{false};
  // Raised by Open, taken by the mixing thread at its next block: that block is the
  // first the consumer is given.
  std::atomic<bool> starting_{false};
  std::atomic<std::uint64_t> firstFrame_{0};
  std::atomic<std::uint64_t> mixed_{0};
  std::atomic<std::uint64_t> droppedBlocks_{0};
  std::atomic<std::uint64_t> droppedFrames_{0};
};

}  // namespace zarbel::audio
