// SPDX-License-Identifier: GPL-3.0-or-later
// The output keeper with a fake output whose callback the test holds back or whose
// server it takes away: the order of events is the test's, not the scheduler's.
#include "audio/output_keeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"

namespace zarbel::audio {
namespace {

using namespace std::chrono_literals;

// Pulls the mixer every 2 ms while open, as a device callback would. `stallWhenIdle`
// holds the callback back right after the first mix that leaves the mixer idle,
// the moment a slow sound server bit in; `away` makes the output lost and
// unopenable until it is cleared (the server restarting).
class FakeOutput : public OutputPort {
 public:
  explicit FakeOutput(Mixer& mixer) : mixer_(mixer) {
    thread_ = std::thread([this] { Pull(); });
  }
  ~FakeOutput() override {
    done_ = true;
    thread_.join();
  }
  bool IsOpen() const override { return open_; }
  // Like a real device, the last callback may still run while the output closes;
  // what it mixes is never heard.
  void Close() override {
    if (beforeClose) beforeClose();
    std::lock_guard<std::mutex> lock(callback_);
    if (open_ && !stalled) {
      std::vector<float> out(2 * 256);
      mixer_.Mix(out.data(), 256);
      for (float s : out) soundLostInClose = soundLostInClose || s != 0;
    }
    open_ = false;
  }
  bool Reopen() override {
    if (away) return false;
    std::lock_guard<std::mutex> lock(callback_);
    open_ = true;
    return true;
  }
  bool Lost() const override { return away; }
  const std::string& Problem() const override { return problem_; }
  void Choose(const std::string& name) override { chosen = name; }

  std::atomic<bool> stallWhenIdle{false};
  std::atomic<bool> stalled{false};
  std::atomic<bool> away{false};
  std::function<void()> beforeClose;  // set before the keeper starts
  bool soundLostInClose = false;
  std::string chosen;  // the device last chosen

 private:
  void Pull() {
    std::vector<float> out(2 * 256);
    while (!done_) {
      {
        std::lock_guard<std::mutex> lock(callback_);
        if (open_ && !stalled) {
          mixer_.Mix(out.data(), 256);
          if (stallWhenIdle && mixer_.Idle()) stalled = true;
        }
      }
      std::this_thread::sleep_for(2ms);
    }
  }
  Mixer& mixer_;
  std::mutex callback_;
  std::atomic<bool> open_{true};
  std::atomic<bool> done_{false};
  std::string problem_;
  std::thread thread_;
};

// A voice that never ends: its ring holds more than any test plays.
std::shared_ptr<Voice> LongVoice() {
  auto voice = std::make_shared<Voice>(nullptr, 0, 1 << 20, nullptr);
  std::vector<StereoFrame> frames(voice->ring.Capacity(), StereoFrame{0.1f, 0.1f});
  voice->ring.Write(frames.data(), frames.size());
  return voice;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

KeeperTimes Quick() {
  KeeperTimes times;
  times.check = 5ms;
  times.idleBeforeClosing = 30ms;
  times.retry = 5ms;
  times.reportAfter = 100ms;
  return times;
}

TEST(OutputKeeper, AStartQueuedBehindAStalledCallbackKeepsTheOutputOpenAndIsHeardAfter) {
  Mixer mixer;
  auto owned = std::make_unique<FakeOutput>(mixer);
  FakeOutput& output = *owned;
  OutputKeeper keeper(std::move(owned), mixer, Quick());

  // Play, stop, and the callback stalls right after the mix that let the voice go.
  auto first = LongVoice();
  mixer.Post({MixCommand::Start, 0, first.get(), 1.0f});
  keeper.Need();
  ASSERT_TRUE(WaitFor([&] { return first->framesPlayed > 0; }));
  output.stallWhenIdle = true;
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return output.stalled.load(); }));

  // Play again while the callback is held: many idle checks' worth of time passes.
  auto second = LongVoice();
  mixer.Post({MixCommand::Start, 0, second.get(), 1.0f});
  keeper.Need();
  ASSERT_TRUE(WaitFor([&] { return output.IsOpen(); }));
  EXPECT_FALSE(WaitFor([&] { return !output.IsOpen(); }, 300ms));

  output.stallWhenIdle = false;
  output.stalled = false;
  EXPECT_TRUE(WaitFor([&] { return second->framesPlayed > 0; }));
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  // Idle for good: the output closes.
  EXPECT_TRUE(WaitFor([&] { return !output.IsOpen(); }));
}

TEST(OutputKeeper, AStartPostedAsTheIdleOutputClosesBeginsOnTheNextOneFromItsFirstFrame) {
  Mixer mixer;
  auto owned = std::make_unique<FakeOutput>(mixer);
  FakeOutput& output = *owned;
  auto voice = LongVoice();
  bool posted = false;
  std::atomic<OutputKeeper*> keeper{nullptr};
  // The user presses Play just as the keeper, having found nothing to mix, closes.
  output.beforeClose = [&] {
    if (posted) return;
    posted = true;
    mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
    while (!keeper.load()) std::this_thread::yield();
    keeper.load()->Need();
  };
  OutputKeeper keeping(std::move(owned), mixer, Quick());
  keeper = &keeping;
  ASSERT_TRUE(WaitFor([&] { return voice->framesPlayed > 0; }));
  EXPECT_FALSE(output.soundLostInClose);
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return voice->released.load(); }));
}

// Everything paused: the output closes as when idle, nothing is mixed meanwhile, and a
// resume (posted with a Need) opens it again and goes on from the frame it stood at.
TEST(OutputKeeper, AWholePauseClosesTheOutputAndAResumeOpensItWhereItStood) {
  Mixer mixer;
  auto owned = std::make_unique<FakeOutput>(mixer);
  FakeOutput& output = *owned;
  OutputKeeper keeper(std::move(owned), mixer, Quick());
  auto voice = LongVoice();
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  keeper.Need();
  ASSERT_TRUE(WaitFor([&] { return voice->framesPlayed > 1000; }));
  mixer.Post({MixCommand::Pause, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return !output.IsOpen(); }));
  EXPECT_FALSE(keeper.Playing());
  const int64_t stood = voice->framesPlayed;
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(output.IsOpen()) << "a closed output stays closed while paused";
  EXPECT_EQ(voice->framesPlayed, stood);

  mixer.Post({MixCommand::Resume, 0, nullptr, 0});
  keeper.Need();
  ASSERT_TRUE(WaitFor([&] { return voice->framesPlayed > stood; }));
  EXPECT_TRUE(output.IsOpen());
  EXPECT_EQ(voice->ring.Capacity() - voice->ring.Available(),
            static_cast<std::size_t>(voice->framesPlayed));  // not a frame skipped
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return voice->released.load(); }));
}

TEST(OutputKeeper, ALostOutputIsReopenedWhenTheServerIsBackAndTheVoiceGoesOnWhereItWas) {
  struct Case {
    std::chrono::milliseconds away;
    bool reported;
  };
  // Back quickly: nothing to tell. Away longer than the report delay: told once.
  for (const Case c : {Case{20ms, false}, Case{400ms, true}}) {
    SCOPED_TRACE(c.away.count());
    Mixer mixer;
    auto owned = std::make_unique<FakeOutput>(mixer);
    FakeOutput& output = *owned;
    OutputKeeper keeper(std::move(owned), mixer, Quick());
    auto voice = LongVoice();
    mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
    keeper.Need();
    ASSERT_TRUE(WaitFor([&] { return voice->framesPlayed > 0; }));

    output.away = true;
    ASSERT_TRUE(WaitFor([&] { return !output.IsOpen(); }));
    const int64_t at = voice->framesPlayed;
    std::this_thread::sleep_for(c.away);
    EXPECT_EQ(voice->framesPlayed, at);  // nothing is mixed into nowhere
    EXPECT_FALSE(keeper.Playing());
    bool told = keeper.TakeLostReport();
    output.away = false;

    EXPECT_TRUE(WaitFor([&] { return voice->framesPlayed > at; }));
    EXPECT_TRUE(keeper.Playing());
    told = keeper.TakeLostReport() || told;
    EXPECT_EQ(told, c.reported);
    EXPECT_FALSE(keeper.TakeLostReport());  // once per loss
    mixer.Post({MixCommand::Stop, 0, nullptr, 0});
    ASSERT_TRUE(WaitFor([&] { return voice->released.load(); }));
  }
}

TEST(OutputKeeper, AnOutputLostWhileNothingPlaysIsOpenedAgainByTheNextStart) {
  Mixer mixer;
  auto owned = std::make_unique<FakeOutput>(mixer);
  FakeOutput& output = *owned;
  OutputKeeper keeper(std::move(owned), mixer, Quick());
  output.away = true;
  ASSERT_TRUE(WaitFor([&] { return !output.IsOpen(); }));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(keeper.TakeLostReport());  // nothing wanted it: nothing to tell
  output.away = false;
  auto voice = LongVoice();
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  keeper.Need();
  EXPECT_TRUE(WaitFor([&] { return voice->framesPlayed > 0; }));
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return voice->released.load(); }));
}

// A sound server that does not answer: the output is opened on the keeper's thread, so
// its owner goes on at once. A start and a choice of device made meanwhile count once the
// output is there.
TEST(OutputKeeper, TheFirstOpeningHoldsUpNobodyAndWhatCameMeanwhileCountsOnceItIsOpen) {
  Mixer mixer;
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  std::atomic<FakeOutput*> made{nullptr};
  OutputKeeper keeper(
      [&]() -> std::unique_ptr<OutputPort> {
        answered.wait();
        auto output = std::make_unique<FakeOutput>(mixer);
        made = output.get();
        return output;
      },
      mixer, Quick());
  EXPECT_FALSE(keeper.Tried());
  EXPECT_FALSE(keeper.Playing());
  EXPECT_EQ(keeper.Devices(), std::vector<std::string>{"default"});
  EXPECT_FALSE(keeper.TakeFallbackReport());
  keeper.Choose("Headphones");
  auto voice = LongVoice();
  mixer.Post({MixCommand::Start, 0, voice.get(), 1.0f});
  keeper.Need();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(voice->framesPlayed, 0);

  answer.set_value();
  EXPECT_TRUE(WaitFor([&] { return voice->framesPlayed > 0; }));
  EXPECT_TRUE(keeper.Tried());
  EXPECT_FALSE(keeper.Failed());
  EXPECT_TRUE(keeper.Playing());
  ASSERT_NE(made.load(), nullptr);
  EXPECT_EQ(made.load()->chosen, "Headphones");
  mixer.Post({MixCommand::Stop, 0, nullptr, 0});
  ASSERT_TRUE(WaitFor([&] { return voice->released.load(); }));
}

// No output at all: that is told, a start changes nothing, and the keeper goes at once.
TEST(OutputKeeper, WhenNoOutputOpensThatIsToldAndTheKeeperStillGoesAtOnce) {
  Mixer mixer;
  auto keeper =
      std::make_unique<OutputKeeper>([] { return std::unique_ptr<OutputPort>(); }, mixer, Quick());
  ASSERT_TRUE(WaitFor([&] { return keeper->Tried(); }));
  EXPECT_TRUE(keeper->Failed());
  EXPECT_EQ(keeper->Problem(), "");
  keeper->Choose("Headphones");
  keeper->Need();
  EXPECT_FALSE(keeper->Playing());
  keeper.reset();
}

}  // namespace
}  // namespace zarbel::audio
