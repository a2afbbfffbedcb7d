// SPDX-License-Identifier: GPL-3.0-or-later
// What a stopped voice holds while it waits for the output to let it go: its ring gives
// back all but the part the mixer may still fade out, and the fade-out still sounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "audio/decoder_worker.h"
#include "audio/mixer.h"

namespace zarbel::audio {
namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

TEST(RingMemory, KeepOnlyHoldsTheReadersNextItemsIntact) {
  constexpr std::size_t kFrames = 65536;
  struct Case {
    std::size_t readTo, keep;
  };
  // From the start, from the middle, across the wrap, nothing kept, everything kept.
  for (const Case c : {Case{0, 4096}, Case{30001, 4096}, Case{kFrames - 1000, 4096}, Case{12345, 0},
                       Case{100, kFrames}}) {
    SpscRing<StereoFrame> ring(kFrames);
    std::vector<StereoFrame> frames(kFrames + c.readTo);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = {float(i), -float(i)};
    ring.Write(frames.data(), kFrames);
    std::vector<StereoFrame> taken(c.readTo);
    ring.Read(taken.data(), c.readTo);
    ring.Write(frames.data() + kFrames, c.readTo);  // full again, wrapped
    ASSERT_EQ(ring.ResidentBytes(), kFrames * sizeof(StereoFrame)) << c.readTo;

    ring.KeepOnly(c.keep);
    EXPECT_LE(ring.ResidentBytes(), c.keep * sizeof(StereoFrame) + 2 * kPage)
        << c.readTo << "/" << c.keep;
    std::vector<StereoFrame> kept(c.keep);
    ASSERT_EQ(ring.Read(kept.data(), c.keep), c.keep);
    for (std::size_t i = 0; i < c.keep; ++i) {
      ASSERT_EQ(kept[i].left, float(c.readTo + i)) << c.readTo << "/" << c.keep << " at " << i;
    }
  }
}

class Tone : public Decoder {
 public:
  long Read(float* out, long frames) override {
    for (long i = 0; i < 2 * frames; ++i) out[i] = 0.05f;
    return frames;
  }
  bool Seek(long) override { return true; }
};

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(StoppedVoices, KeepOnlyTheirFadeOutWhileTheOutputStalls) {
  constexpr int kVoices = 8;
  constexpr std::size_t kRingFrames = 131072;  // 1 MiB
  constexpr std::size_t kRingBytes = kRingFrames * sizeof(StereoFrame);
  WakeSignal wake;
  Mixer mixer(&wake, Mixer::Master::Clamped);
  DecoderWorker worker(wake);
  std::vector<std::shared_ptr<Voice>> voices;
  for (int i = 0; i < kVoices; ++i) {
    auto voice =
        std::make_shared<Voice>([] { return std::make_unique<Tone>(); }, 0, kRingFrames, nullptr);
    ASSERT_TRUE(mixer.Post({MixCommand::Start, i, voice.get(), 1.0f}));
    worker.Add(voice);
    voices.push_back(voice);
  }
  const auto resident = [&] {
    std::size_t bytes = 0;
    for (const auto& v : voices) bytes += v->ring.ResidentBytes();
    return bytes;
  };
  std::vector<float> out(2 * 2048);
  ASSERT_TRUE(WaitUntil([&] { return resident() == kVoices * kRingBytes; }));
  mixer.Mix(out.data(), 256);  // heard: a stop now fades out
  ASSERT_NEAR(out[2 * 255], kVoices * 0.05f, 1e-5);

  // Stopped while the output stands still: nothing is mixed, nothing released.
  for (int i = 0; i < kVoices; ++i) {
    voices[i]->abandoned.store(true);
    ASSERT_TRUE(mixer.Post({MixCommand::Stop, i, nullptr, 0}));
  }
  worker.Wake();
  EXPECT_TRUE(WaitUntil([&] { return resident() <= kVoices * kRingBytes / 16; }))
      << resident() / 1024 << " KiB held by " << kVoices << " stopped voices";

  // The output goes on: the fade-out sounds from the kept part, then all is given back.
  mixer.Mix(out.data(), 2048);
  EXPECT_NEAR(out[0], kVoices * 0.05f, 0.01f);
  EXPECT_GT(out[2 * (kRampFrames / 2)], 0.1f);
  EXPECT_EQ(out[2 * 2047], 0.0f);
  for (const auto& v : voices) EXPECT_TRUE(v->released.load());
  EXPECT_TRUE(WaitUntil([&] { return resident() == 0; }));
}

}  // namespace
}  // namespace zarbel::audio
