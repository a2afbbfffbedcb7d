// SPDX-License-Identifier: GPL-3.0-or-later
// The broadcast against a real Icecast server on this machine: a listener hears the mix's
// three tones in order without a gap, the server's status shows each title when its
// track becomes the one heard, a server killed and started again has the stream back
// within seconds, and a wrong password is said once and tried again only slowly.
#include "onair/broadcaster.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "support/icecast_server.h"
#include "support/test_media.h"

namespace {

using namespace testsupport;
using Clock = std::chrono::steady_clock;
using onair::AirState;
using onair::Broadcaster;
using zarbel::audio::Program;
using zarbel::audio::ProgramUse;

constexpr const char* kPassword = kIcecastPassword;

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// The mix, pulled from the engine in real time on a thread of its own.
class RealTimeMix {
 public:
  RealTimeMix() : thread_([this] { Run(); }) {}
  ~RealTimeMix() {
    stop_ = true;
    thread_.join();
  }
  // Frames mixed so far.
  std::uint64_t Frames() const { return frames_.load(); }
  // Runs `step` on the mixing thread between blocks (volumes, starts).
  void Between(std::function<void(std::uint64_t)> step) {
    std::lock_guard<std::mutex> lock(mutex_);
    step_ = std::move(step);
  }

 private:
  void Run() {
    const auto start = Clock::now();
    std::vector<float> block(2 * 441);
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (step_) step_(frames_);
      }
      zarbel::audio::RenderOffline(block.data(), 441);
      frames_ += 441;
      std::this_thread::sleep_until(start + std::chrono::microseconds(frames_ * 1000000 / 44100));
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> frames_{0};
  std::mutex mutex_;
  std::function<void(std::uint64_t)> step_;
  std::thread thread_;
};

class Broadcast : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Icecast::Installed())
      GTEST_SKIP() << "icecast2 is not installed (scripts/install-deps.sh installs it)";
    zarbel::audio::UseOfflineOutput(true);
    ASSERT_TRUE(FSOUND_Init(44100, 128, 0));
    server_ = std::make_unique<Icecast>(dir_);
    ASSERT_TRUE(server_->Start()) << "icecast2 did not start: " << ReadAll(dir_.File("icecast.out"))
                                  << ReadAll(dir_.File("error.log"));
  }
  void TearDown() override {
    broadcaster_.Stop();
    mix_.reset();
    server_.reset();
    if (Icecast::Installed()) {
      FSOUND_Close();
      zarbel::audio::UseOfflineOutput(false);
    }
  }
  onair::StreamTarget Target(const std::string& password) const {
    onair::StreamTarget t;
    t.host = "127.0.0.1";
    t.port = server_->Port();
    t.mount = "/mix.ogg";
    t.password = password;
    t.name = "Test mix";
    return t;
  }
  FSOUND_STREAM* Tone(const std::string& name, double hz, double seconds) {
    ToneSpec spec;
    spec.seconds = seconds;
    spec.frequency = hz;
    spec.amplitude = 0.5;
    const std::string path = dir_.File(name);
    if (!MakeTone(path, spec)) return nullptr;
    return FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  }
  bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto start = Clock::now();
    while (Seconds(start) < seconds) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  TempDir dir_;
  std::unique_ptr<Icecast> server_;
  std::unique_ptr<RealTimeMix> mix_;
  Broadcaster broadcaster_{Program(ProgramUse::kBroadcast)};
};

// The listener's audio, mono at 8 kHz, in 20 ms windows: the pitch each holds (0: silence).
std::vector<int> Pitches(const std::string& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int> pitches;
  const std::size_t window = 160;
  const std::size_t samples = bytes.size() / 2;
  const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
  for (std::size_t w = 0; w + window <= samples; w += window) {
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = w; i < w + window; ++i) {
      sum += static_cast<double>(s[i]) * s[i];
      if (i > w && s[i - 1] < 0 && s[i] >= 0) ++crossings;
    }
    const double rms = std::sqrt(sum / window) / 32768;
    pitches.push_back(rms < 0.02 ? 0 : crossings * 50);
  }
  return pitches;
}

TEST_F(Broadcast, AListenerHearsTheMixWithItsTitlesAndTheStreamOutlivesTheServer) {
  FSOUND_STREAM* tones[] = {Tone("a.wav", 400, 12), Tone("b.wav", 600, 4), Tone("c.wav", 800, 12)};
  for (FSOUND_STREAM* t : tones) ASSERT_NE(t, nullptr);
  // An automatic mix: 1 s crossfades whose middles are at 2.5 s and 5.5 s.
  const std::uint64_t kRate = 44100;
  int channels[3] = {-1, -1, -1};
  mix_ = std::make_unique<RealTimeMix>();
  const std::uint64_t t0 = mix_->Frames() + kRate / 2;  // the mix begins half a second on
  const std::uint64_t middles[] = {t0, t0 + 5 * kRate / 2, t0 + 11 * kRate / 2};
  const char* titles[] = {"Low", "Middle", "High"};
  // Mix positions as the tap counts them.
  const std::uint64_t offset = Program(ProgramUse::kBroadcast).MixedFrames() - mix_->Frames();
  for (int i = 0; i < 3; ++i) broadcaster_.TrackHeard("Tester", titles[i], middles[i] + offset);
  mix_->Between([&](std::uint64_t f) {
    const auto start = [&](int i, std::uint64_t at) {
      if (channels[i] < 0 && f >= at) channels[i] = FSOUND_Stream_Play(FSOUND_FREE, tones[i]);
    };
    const auto fade = [&](int in, int out, std::uint64_t from) {
      if (f < from || f > from + kRate + 441) return;
      const int v = static_cast<int>(std::min<std::uint64_t>(255, (f - from) * 255 / kRate));
      if (channels[in] >= 0) FSOUND_SetVolume(channels[in], v);
      if (channels[out] >= 0) FSOUND_SetVolume(channels[out], 255 - v);
    };
    start(0, t0);
    start(1, t0 + 2 * kRate);
    start(2, t0 + 5 * kRate);
    fade(1, 0, t0 + 2 * kRate);
    fade(2, 1, t0 + 5 * kRate);
  });

  broadcaster_.Start(Target(kPassword));
  ASSERT_TRUE(WaitFor([&] { return broadcaster_.State() == AirState::kOnAir; }, 5));
  Child listener({"ffmpeg", "-nostdin", "-v", "quiet", "-i", server_->Url("/mix.ogg"), "-f",
                  "s16le", "-ac", "1", "-ar", "8000", "-flush_packets", "1",
                  dir_.File("heard.raw")});
  // Each title shows in the status within a second of its track becoming the one heard.
  const auto begun = Clock::now();
  const std::uint64_t f0 = mix_->Frames();
  for (int i = 1; i < 3; ++i) {
    const std::string want = std::string("Tester - ") + titles[i];
    ASSERT_TRUE(WaitFor([&] { return server_->Title() == want; }, 10)) << want << server_->Status();
    const double heardAt = static_cast<double>(middles[i] - f0) / kRate;
    EXPECT_NEAR(Seconds(begun), heardAt, 1.0) << want;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  listener.End(SIGINT);
  const std::vector<int> pitches = Pitches(dir_.File("heard.raw"));
  // The pitches in the order heard, each kept a while, and no silence once it began.
  std::vector<int> order;
  std::size_t longestGap = 0, gap = 0;
  bool sounding = false;
  for (int p : pitches) {
    if (p == 0) {
      if (sounding) longestGap = std::max(longestGap, ++gap);
      continue;
    }
    sounding = true, gap = 0;
    for (int want : {400, 600, 800}) {
      if (std::abs(p - want) <= 50 && (order.empty() || order.back() != want))
        order.push_back(want);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{400, 600, 800}));
  EXPECT_LE(longestGap * 20, 50u) << "ms of silence in the stream";

  // The server goes away and comes back: so does the stream.
  server_->Kill();
  ASSERT_TRUE(WaitFor([&] { return broadcaster_.State() != AirState::kOnAir; }, 5));
  std::string notice;
  EXPECT_TRUE(broadcaster_.TakeNotice(&notice));
  EXPECT_NE(notice.find("connects again"), std::string::npos) << notice;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(server_->Start());
  const auto back = Clock::now();
  // A listener tries again until the mount is there (until then the server says 404).
  const auto heardAgain = [&] {
    std::ifstream in(dir_.File("again.raw"), std::ios::ate | std::ios::binary);
    return in && in.tellg() > 8000;
  };
  std::unique_ptr<Child> again;
  while (!heardAgain() && Seconds(back) < 10) {
    if (!again || again->Exited())
      again = std::make_unique<Child>(std::vector<std::string>{
          "ffmpeg", "-nostdin", "-v", "quiet", "-y", "-i", server_->Url("/mix.ogg"), "-f", "s16le",
          "-ac", "1", "-ar", "8000", "-flush_packets", "1", dir_.File("again.raw")});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(heardAgain()) << "state " << static_cast<int>(broadcaster_.State()) << " attempts "
                            << broadcaster_.Attempts() << " " << server_->Status()
                            << ReadAll(dir_.File("error.log")) << ReadAll(dir_.File("icecast.out"));
  EXPECT_LT(Seconds(back), 5.0) << "s until a listener hears the mix again";
  EXPECT_FALSE(broadcaster_.TakeNotice(&notice)) << "said once: " << notice;
}

TEST_F(Broadcast, AWrongPasswordIsSaidOnceAndTriedAgainOnlyAtTheBackoffsPace) {
  mix_ = std::make_unique<RealTimeMix>();
  broadcaster_.Start(Target("not-the-password"));
  ASSERT_TRUE(WaitFor([&] { return broadcaster_.State() == AirState::kRefused; }, 10))
      << static_cast<int>(broadcaster_.State()) << " " << broadcaster_.Attempts();
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  // Tries at 0, 1 and 3 s.
  EXPECT_LE(broadcaster_.Attempts(), 3);
  EXPECT_GE(broadcaster_.Attempts(), 2);
  std::string notice;
  ASSERT_TRUE(broadcaster_.TakeNotice(&notice));
  EXPECT_NE(notice.find("refused"), std::string::npos) << notice;
  EXPECT_EQ(notice.find("not-the-password"), std::string::npos) << "no password in a message";
  EXPECT_FALSE(broadcaster_.TakeNotice(&notice)) << "said once: " << notice;
  EXPECT_GT(mix_->Frames(), 44100u * 3) << "the mix went on";
}

}  // namespace
