// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer alone, fed by voices whose rings the test fills: levels, the master
// volume, ramps and the final clamp, checked sample by sample (without the peak
// limiter, which has tests of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/program_tap.h"

namespace zarbel::audio {
namespace {

std::shared_ptr<Voice> ConstantVoice(float level, std::size_t frames) {
  auto voice = std::make_shared<Voice>(nullptr, 0, frames, nullptr);
  std::vector<StereoFrame> samples(frames, StereoFrame{level, -level});
  voice->ring.Write(samples.data(), frames);
  return voice;
}

std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
  std::vector<float> out(2 * frames);
  mixer.Mix(out.data(), frames);
  return out;
}

float Gain(int volume) { return volume / 255.0f; }

TEST(Mixer, VolumeAndMasterScaleLinearly) {
  struct Case {
    int volume, master;
  };
  for (const Case c :
       {Case{255, 255}, Case{128, 255}, Case{0, 255}, Case{255, 128}, Case{64, 128}}) {
    Mixer mixer(nullptr, Mixer::Master::Clamped);
    auto voice = ConstantVoice(0.5f, 8192);
    mixer.SetMasterGain(Gain(c.master));
    mixer.Post({MixCommand::Start, 3, voice.get(), Gain(c.volume)});
    const std::vector<float> out = MixFrames(mixer, 1000);
    const float expected = 0.5f * Gain(c.volume) * Gain(c.master);
    // After the master's ramp the level is exact on both sides.
    EXPECT_NEAR(out[2 * 999], expected, 1e-6) << c.volume << "/" << c.master;
    EXPECT_NEAR(out[2 * 999 + 1], -expected, 1e-6);
  }
}

TEST(Mixer, VolumeChangeIsRampedWithinTenMilliseconds) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = ConstantVoice(0.8f, 16384);
  mixer.Post({MixCommand::Start, 0, voice.get(), 0.0f});
  MixFrames(mixer, 100);  // heard at volume 0
  mixer.Post({MixCommand::Volume, 0, nullptr, 1.0f});
  const std::vector<float> out = MixFrames(mixer, 1000);
  double maxStep = std::fabs(out[0]);
  std::size_t reached = 0;
  for (std::size_t i = 1; i < 1000; ++i) {
    maxStep = std::max(maxStep, static_cast<double>(std::fabs(out[2 * i] - out[2 * (i - 1)])));
    if (!reached && std::fabs(out[2 * i] - 0.8f) < 1e-6) reached = i;
  }
  EXPECT_LE(maxStep, 0.8 / kRampFrames + 1e-6);  // no jump beyond one ramp step
  EXPECT_GT(reached, 0u);
  EXPECT_LE(reached, 441u);  // at most 10 ms
}

TEST(Mixer, FirstVolumeBeforeAnySoundIsNotRamped) {
  // A deck starts at volume 0 and is set at once: nothing of the start volume leaks.
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = ConstantVoice(0.8f, 4096);
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  mixer.Post({MixCommand::Volume, 0, nullptr, 0.0f});
  const std::vector<float> out = MixFrames(mixer, 500);
  for (float s : out) ASSERT_EQ(s, 0.0f);
}

TEST(Mixer, LevelStageMultipliesVolumeAndMasterAndANewStartResetsIt) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = ConstantVoice(0.1f, 8192);
  mixer.SetMasterGain(Gain(128));
  mixer.Post({MixCommand::Start, 5, voice.get(), Gain(200)});
  mixer.Post({MixCommand::Level, 5, nullptr, 4.0f});
  std::vector<float> out = MixFrames(mixer, 1000);
  EXPECT_NEAR(out[2 * 999], 0.1f * 4 * Gain(200) * Gain(128), 1e-6);
  // Inside a volume ramp the stage applies too: the ramp ends on the product.
  mixer.Post({MixCommand::Volume, 5, nullptr, Gain(100)});
  out = MixFrames(mixer, 100);
  EXPECT_GT(out[0], 0.1f * 4 * Gain(100) * Gain(128));
  out = MixFrames(mixer, 500);
  EXPECT_NEAR(out[2 * 499], 0.1f * 4 * Gain(100) * Gain(128), 1e-6);

  auto next = ConstantVoice(0.1f, 8192);
  mixer.Post({MixCommand::Stop, 5, nullptr, 0});
  MixFrames(mixer, 500);
  mixer.Post({MixCommand::Start, 5, next.get(), Gain(255)});
  out = MixFrames(mixer, 10);
  EXPECT_NEAR(out[0], 0.1f * Gain(128), 1e-6) << "a new item starts at unity";
}

TEST(Mixer, ChannelsSumAndClampOnceAtTheEnd) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto a = ConstantVoice(0.7f, 4096), b = ConstantVoice(0.7f, 4096), c = ConstantVoice(-0.5f, 4096);
  mixer.Post({MixCommand::Start, 0, a.get(), 1.0f});
  mixer.Post({MixCommand::Start, 1, b.get(), 1.0f});
  std::vector<float> out = MixFrames(mixer, 100);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);
  // A third channel pulls the sum back inside: only the final sum is clamped.
  mixer.Post({MixCommand::Start, 2, c.get(), 1.0f});
  out = MixFrames(mixer, 100);
  EXPECT_NEAR(out[0], 0.9f, 1e-6);
}

TEST(Mixer, StopFadesOutThenReleasesAndEndedVoicesAreReleased) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = ConstantVoice(0.5f, 8192);
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  MixFrames(mixer, 100);
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  std::vector<float> out = MixFrames(mixer, 400);
  EXPECT_TRUE(voice->released);
  for (std::size_t i = 1; i < 400; ++i) {
    ASSERT_LE(std::fabs(out[2 * i] - out[2 * (i - 1)]), 0.5 / kRampFrames + 1e-6);
  }
  EXPECT_EQ(out[2 * 399], 0.0f);

  auto shortVoice = ConstantVoice(0.5f, 50);
  shortVoice->endOfItem = true;
  mixer.Post({MixCommand::Start, 1, shortVoice.get(), 1.0f});
  MixFrames(mixer, 100);
  EXPECT_TRUE(shortVoice->released);
  EXPECT_EQ(shortVoice->framesPlayed, 50);
}

TEST(Mixer, SeekSplicesTheNewPositionInWithAShortCrossfade) {
  // The old position plays at +0.5, the new one at -0.5: a hard switch would step by 1.
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto old = ConstantVoice(0.5f, 8192);
  mixer.Post({MixCommand::Start, 0, old.get(), 1.0f});
  MixFrames(mixer, 300);
  auto sought = ConstantVoice(-0.5f, 8192);
  mixer.Post({MixCommand::Replace, 0, sought.get(), 0});
  const std::vector<float> out = MixFrames(mixer, 600);
  double maxStep = std::fabs(out[0] - 0.5);
  std::size_t arrived = 0;
  for (std::size_t i = 1; i < 600; ++i) {
    maxStep = std::max(maxStep, static_cast<double>(std::fabs(out[2 * i] - out[2 * (i - 1)])));
    if (!arrived && out[2 * i] == -0.5f) arrived = i;
  }
  // Spread over at least 4.5 ms (a step of 1 / 200 at most), over within 10 ms.
  EXPECT_LE(maxStep, 1.0 / 200 + 1e-6);
  EXPECT_GT(arrived, 0u);
  EXPECT_LE(arrived, 441u);
  // The old voice is let go once the splice is over; the position counts the new one only.
  EXPECT_TRUE(old->released);
  EXPECT_FALSE(sought->released);
  EXPECT_EQ(sought->framesPlayed, 600);
}

TEST(Mixer, SaysWhenItIsIdleAndWakesTheDecoderToRefill) {
  WakeSignal wake;
  Mixer mixer(&wake, Mixer::Master::Clamped);
  MixFrames(mixer, 64);
  EXPECT_TRUE(mixer.Idle());
  // A full ring: the decoder is woken once its free room reaches the refill amount.
  auto voice = std::make_shared<Voice>(nullptr, 0, 4 * kRefillFrames, nullptr);
  std::vector<StereoFrame> samples(voice->ring.Capacity(), StereoFrame{0.1f, 0.1f});
  voice->ring.Write(samples.data(), samples.size());
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  MixFrames(mixer, kRefillFrames - 1);
  EXPECT_FALSE(mixer.Idle());
  std::atomic<bool> woken{false};
  std::thread sleeper([&] {
    wake.Wait();
    woken = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woken);
  MixFrames(mixer, 1);
  sleeper.join();
  EXPECT_TRUE(woken);
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  MixFrames(mixer, 2 * kRampFrames);
  EXPECT_TRUE(voice->released);
  EXPECT_TRUE(mixer.Idle());
}

TEST(Mixer, StarvedVoiceIsSilentAndKeepsItsPlace) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = std::make_shared<Voice>(nullptr, 0, 1024, nullptr);
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  const std::vector<float> out = MixFrames(mixer, 256);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(voice->framesPlayed, 0);
  EXPECT_FALSE(voice->released);
}

TEST(Mixer, PausedChannelIsSilentKeepsItsPlaceAndGoesOnWhereItStood) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto paused = ConstantVoice(0.5f, 8192), other = ConstantVoice(0.25f, 8192);
  mixer.Post({MixCommand::Start, 0, paused.get(), 1.0f});
  mixer.Post({MixCommand::Start, 1, other.get(), 1.0f});
  MixFrames(mixer, 100);
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  std::vector<float> out = MixFrames(mixer, 1000);
  // The pause's ramp plays on, then the channel stands still.
  EXPECT_EQ(paused->framesPlayed, 100 + kRampFrames);
  EXPECT_EQ(paused->ring.Available(), 8192u - 100 - kRampFrames);
  EXPECT_NEAR(out[2 * 500], 0.25f, 1e-6);  // only the other channel sounds
  EXPECT_EQ(other->framesPlayed, 1100);
  // A volume change while paused is kept for the resume.
  mixer.Post({MixCommand::Volume, 0, nullptr, 0.5f});
  mixer.Post({MixCommand::Resume, 0, nullptr, 0});
  out = MixFrames(mixer, 1000);
  EXPECT_EQ(paused->framesPlayed, 1100 + kRampFrames);
  EXPECT_NEAR(out[2 * 999], 0.25f + 0.25f, 1e-6);
}

TEST(Mixer, StopWhilePausedReleasesAtOnceAndAStartIsNotPaused) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  auto voice = ConstantVoice(0.5f, 8192);
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  MixFrames(mixer, 100);
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  MixFrames(mixer, kRampFrames);
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  MixFrames(mixer, 10);
  EXPECT_TRUE(voice->released);

  auto next = ConstantVoice(0.5f, 8192);
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  mixer.Post({MixCommand::Start, 0, next.get(), 1.0f});
  const std::vector<float> out = MixFrames(mixer, 100);
  EXPECT_EQ(next->framesPlayed, 100);
  EXPECT_NEAR(out[2 * 99], 0.5f, 1e-6);
}

// The keeper closes the output once the mixer rests: voices there, every one standing
// paused, and no recording taking the program. A pause's ramp, one channel still playing, a seek
// waiting for its sound or a resume posted keep it from resting; a queued follower waits with the
// paused channel.
TEST(Mixer, RestsOnlyWhileEveryVoiceStandsPaused) {
  Mixer mixer(nullptr, Mixer::Master::Clamped);
  ProgramTap tap(1 << 16);
  mixer.AttachTaps(&tap, 1);
  EXPECT_FALSE(mixer.Resting());  // nothing at all: idle, not resting
  auto a = ConstantVoice(0.5f, 1 << 16), b = ConstantVoice(0.25f, 1 << 16);
  auto follower = ConstantVoice(0.1f, 1 << 16), seek = ConstantVoice(0.1f, 1 << 16);
  mixer.Post({MixCommand::Start, 0, a.get(), 1.0f});
  mixer.Post({MixCommand::Start, 1, b.get(), 1.0f});
  MixCommand queue{MixCommand::Queue, 2, follower.get(), 1.0f};
  queue.after = 0;
  mixer.Post(queue);
  MixFrames(mixer, 100);
  EXPECT_FALSE(mixer.Resting());
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  MixFrames(mixer, 1000);
  EXPECT_FALSE(mixer.Resting()) << "one channel still plays";
  mixer.Post({MixCommand::Pause, 1, nullptr, 0});
  MixFrames(mixer, kRampFrames / 2);
  EXPECT_FALSE(mixer.Resting()) << "its pause is still ramping down";
  MixFrames(mixer, kRampFrames);
  EXPECT_TRUE(mixer.Resting());
  EXPECT_FALSE(mixer.Idle());
  const int64_t stood = a->framesPlayed;
  MixFrames(mixer, 5000);
  EXPECT_TRUE(mixer.Resting());
  EXPECT_EQ(a->framesPlayed, stood);
  tap.Open();  // a recording starts: it takes the silence, so the output stays
  MixFrames(mixer, 256);
  EXPECT_FALSE(mixer.Resting());
  tap.Close();
  MixFrames(mixer, 256);
  EXPECT_TRUE(mixer.Resting());

  mixer.Post({MixCommand::Replace, 1, seek.get(), 0});  // a seek while paused
  MixFrames(mixer, 10);
  mixer.Post({MixCommand::Resume, 0, nullptr, 0});
  MixFrames(mixer, 10);
  EXPECT_FALSE(mixer.Resting());
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  mixer.Post({MixCommand::Stop, 1, nullptr, 0});
  MixFrames(mixer, 2 * kRampFrames);
  EXPECT_FALSE(mixer.Resting());
}

TEST(Mixer, PauseAndResumeAreRampedAndTakeNoFrameBeyondTheRamp) {
  // A 200 Hz tone: a cut to or from 0 in one frame would be a step 35 times the
  // tone's own largest one.
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kAmplitude = 0.5, kHz = 200;
  auto voice = std::make_shared<Voice>(nullptr, 0, 16384, nullptr);
  std::vector<StereoFrame> tone(voice->ring.Capacity());
  for (std::size_t i = 0; i < tone.size(); ++i) {
    const auto v = static_cast<float>(kAmplitude * std::sin(2 * kPi * kHz * i / 44100));
    tone[i] = {v, v};
  }
  voice->ring.Write(tone.data(), tone.size());
  const double toneStep = kAmplitude * 2 * kPi * kHz / 44100;

  Mixer mixer(nullptr, Mixer::Master::Clamped);
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  std::vector<float> out = MixFrames(mixer, 1000);
  // Pause mid-wave, resume after the channel has stood still.
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  const std::vector<float> paused = MixFrames(mixer, 2000);
  EXPECT_EQ(voice->framesPlayed, 1000 + kRampFrames);
  mixer.Post({MixCommand::Resume, 0, nullptr, 0});
  const std::vector<float> resumed = MixFrames(mixer, 2000);
  out.insert(out.end(), paused.begin(), paused.end());
  out.insert(out.end(), resumed.begin(), resumed.end());

  double maxStep = 0;
  for (std::size_t i = 2; i < out.size(); i += 2) {
    maxStep = std::max(maxStep, static_cast<double>(std::fabs(out[i] - out[i - 2])));
  }
  EXPECT_LE(maxStep, 1.2 * toneStep);
  for (std::size_t i = kRampFrames; i < 2000; ++i) ASSERT_EQ(paused[2 * i], 0.0f) << i;
  // The resume goes on with the frame after the last one the pause's ramp took.
  EXPECT_EQ(voice->framesPlayed, 3000 + kRampFrames);
  EXPECT_NEAR(resumed[2 * 1999], tone[2999 + kRampFrames].left, 1e-6);
}

}  // namespace
}  // namespace zarbel::audio
