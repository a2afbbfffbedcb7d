// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/decoder_worker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/mixer.h"
#include "audio/thread_priority.h"

namespace zarbel::audio {

namespace {
// Frames decoded per turn of one voice before the next voice gets its turn.
constexpr long kTurnFrames = 32768;
static_assert(kRefillFrames <= kTurnFrames);
// While voices play, the thread also looks at them this often, whether woken or not:
// a safety net that costs two wake-ups a second and none when nothing plays; a ring
// holds far more than this.
constexpr auto kPlayingCheck = std::chrono::milliseconds(500);
// What a stopped voice keeps of its ring until the mixer releases it: the mixer may
// still take the rest of the mix under way when the voice was stopped (one device
// period, at most 1 024 frames) and then its fade-out or splice, and the output may
// take any time to get there. 93 ms, with room to spare.
constexpr std::size_t kStoppedKeepFrames = 4096;
static_assert(1024 + kRampFrames + kSpliceFrames < kStoppedKeepFrames);
}  // namespace

DecoderWorker::DecoderWorker(WakeSignal& wake, std::function<bool()> resting)
    : wake_(wake), resting_(std::move(resting)) {
  thread_ = std::thread([this] { Run(); });
}

DecoderWorker::~DecoderWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.Post();
  thread_.join();
}

void DecoderWorker::Add(std::shared_ptr<Voice> voice) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(std::move(voice));
  }
  wake_.Post();
}

unsigned long DecoderWorker::Passes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return passes_;
}

void DecoderWorker::WaitForPassAfter(unsigned long seen, std::chrono::microseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  filled_.wait_for(lock, timeout, [&] { return passes_ != seen || stop_; });
}

void DecoderWorker::Prepare(Voice& voice) {
  if (voice.predecessor && voice.predecessor->decoder) {
    voice.decoder = std::move(voice.predecessor->decoder);
  } else if (voice.open) {
    voice.decoder = voice.open();
  }
  voice.predecessor.reset();
  if (voice.decoder && voice.startFrame > 0 && !voice.decoder->SeekFrame(voice.startFrame)) {
    voice.decoder.reset();
  }
  if (!voice.decoder) voice.endOfItem.store(true, std::memory_order_release);
}

bool DecoderWorker::Fill(Voice& voice) {
  if (!voice.decoder || voice.ring.Free() < kRefillFrames) return false;
  // Decoded straight into the ring, up to its wrap point.
  std::size_t span = 0;
  StereoFrame* to = voice.ring.WriteSpan(&span);
  const long room = static_cast<long>(std::min<std::size_t>(span, kTurnFrames));
  // Read until the room is full or the item ends, so that its end is known as soon as its
  // last frame is in the ring (the mixer looks past a hand-over frame).
  long kept = 0;
  bool ended = false;
  while (kept < room) {
    const long got = voice.decoder->Read(&to[kept].left, room - kept);
    if (got <= 0) {
      ended = true;
      break;
    }
    kept += std::min(got, room - kept);
  }
  for (long i = kept - 1; i >= 0; --i) {
    if (std::fabs(to[i].left) > kSoundFloor || std::fabs(to[i].right) > kSoundFloor) {
      voice.lastSoundFrame.store(voice.framesDecoded + i, std::memory_order_release);
      break;
    }
  }
  voice.framesDecoded += kept;
  voice.ring.Commit(static_cast<std::size_t>(kept));
  if (ended) {
    voice.decoder.reset();
    voice.endOfItem.store(true, std::memory_order_release);
  }
  return true;
}

void DecoderWorker::Sweep() {
  std::vector<Voice*> stopped;
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const std::shared_ptr<Voice>& v) {
                                 const bool released = v->released.load(std::memory_order_acquire);
                                 if (released || v->abandoned.load(std::memory_order_acquire)) {
                                   v->decoder.reset();
                                   if (!released && !v->trimmed) stopped.push_back(v.get());
                                 }
                                 if (released) v->ring.FreeStorage();
                                 return released;
                               }),
                voices_.end());
  // The mixer reads a stopped voice's ring until it has faded out and released it,
  // which waits for the output; meanwhile the voice keeps only what the fade-out may
  // take. A seek's old voice plays on until its successor has sound: one that
  // arrived since this pass began gets it first, and the old one is trimmed next time.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inbox_.empty()) return;
  }
  for (Voice* voice : stopped) {
    voice->ring.KeepOnly(kStoppedKeepFrames);
    voice->trimmed = true;
  }
}

void DecoderWorker::Run() {
  RaiseThread(CurrentThreadId(), ThreadRole::Decoder);
  for (;;) {
    // Paused voices take nothing from their rings: nothing to look at until a resume,
    // a stop or a new voice wakes the thread.
    if (voices_.empty() || (resting_ && resting_())) {
      wake_.Wait();
    } else {
      wake_.WaitFor(kPlayingCheck);
    }
    std::vector<std::shared_ptr<Voice>> arrived;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      arrived.swap(inbox_);
    }
    // New voices first: a seek's voice takes its predecessor's decoder before
    // the predecessor's decoder is closed below. Each gets a first turn as soon as
    // it is open, so it sounds before the next of many new ones has opened.
    // One stopped already is never opened.
    for (auto& voice : arrived) {
      if (voice->abandoned.load(std::memory_order_acquire)) {
        voice->predecessor.reset();
      } else {
        Prepare(*voice);
        Fill(*voice);
      }
      voices_.push_back(std::move(voice));
    }
    Sweep();
    bool progress = true;
    while (progress) {
      progress = false;
      for (auto& voice : voices_) progress |= Fill(*voice);
      std::lock_guard<std::mutex> lock(mutex_);
      if (progress) {
        ++passes_;
        filled_.notify_all();
      }
      if (stop_ || !inbox_.empty()) break;
    }
  }
  for (auto& voice : voices_) voice->decoder.reset();
  voices_.clear();
}

}  // namespace zarbel::audio
