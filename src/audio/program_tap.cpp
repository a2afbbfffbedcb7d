// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/program_tap.h"

namespace zarbel::audio {

void ProgramTap::Open() {
  StereoFrame scrap[256];
  while (ring_.Read(scrap, 256) > 0) {
  }
  droppedBlocks_.store(0, std::memory_order_relaxed);
  droppedFrames_.store(0, std::memory_order_relaxed);
  // Raised before open_: an Offer that sees open_ true through its acquire load then also sees
  // starting_, and records where its block begins.
  starting_.store(true, std::memory_order_release);
  open_.store(true, std::memory_order_release);
}

void ProgramTap::Offer(const float* frames, std::size_t count) {
  const std::uint64_t at = mixed_.load(std::memory_order_relaxed);
  // Advanced before the checks below, so blocks refused or dropped still count: after two blocks
  // of 512 frames the next one starts at 1024, whatever the ring took.
  mixed_.store(at + count, std::memory_order_release);
  if (!open_.load(std::memory_order_acquire)) return;
  // Published before the block itself, so a consumer that reads the block sees it.
  if (starting_.exchange(false, std::memory_order_acq_rel))
    firstFrame_.store(at, std::memory_order_release);
  if (ring_.Free() < count) {
    droppedBlocks_.fetch_add(1, std::memory_order_relaxed);
    droppedFrames_.fetch_add(count, std::memory_order_relaxed);
    return;
  }
  ring_.Write(reinterpret_cast<const StereoFrame*>(frames), count);
}

}  // namespace zarbel::audio
