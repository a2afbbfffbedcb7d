// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on a real output device (a sound server if there is one, else
// SDL's dummy driver, which consumes audio in real time): the callback thread
// mixes, the decoder thread keeps ahead, the GUI thread only reads and posts.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "support/scoped_env.h"
#include "support/test_media.h"

namespace {

using testsupport::ScopedEnv;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Device, WithoutAChosenDriverInitFallsThroughAndPositionsFollowRealTime) {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = chosen ? chosen : "";
  unsetenv("SDL_AUDIODRIVER");
  // The silent driver paces its callbacks in whole milliseconds: periods of 1 024 frames
  // (23.2 ms, taken as 23) keep it within 1 % of real time.
  FSOUND_SetBufferSize(200);
  const bool started = FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS);
  if (!saved.empty()) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  ASSERT_TRUE(started);

  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 5;
  ASSERT_TRUE(testsupport::MakeTone(dir.File("t.mp3"), spec));
  FSOUND_STREAM* stream =
      FSOUND_Stream_Open(dir.File("t.mp3").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 200));
  // The output starts once its device is open, which a sound server makes take most of a
  // second: the position follows real time from its first move on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (FSOUND_Stream_GetTime(stream) == 0 && std::chrono::steady_clock::now() < deadline)
    Sleep(5);
  const int from = FSOUND_Stream_GetTime(stream);
  ASSERT_GT(from, 0) << "the output did not start";
  const auto start = std::chrono::steady_clock::now();
  Sleep(600);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  const int position = FSOUND_Stream_GetTime(stream);
  // About real speed: the position moves a device period (under 100 ms) at a time.
  EXPECT_GT(position - from, 200);
  EXPECT_LE(position - from, elapsed + 100);
  EXPECT_TRUE(FSOUND_IsPlaying(channel));

  ASSERT_TRUE(FSOUND_Stream_SetTime(stream, 4000));
  EXPECT_EQ(FSOUND_Stream_GetTime(stream), 4000);
  Sleep(300);
  EXPECT_GE(FSOUND_Stream_GetTime(stream), 4000);
  Sleep(1500);  // the rest of the file has played
  EXPECT_FALSE(FSOUND_IsPlaying(channel));

  const int again = FSOUND_Stream_Play(FSOUND_FREE, stream);
  Sleep(100);
  EXPECT_TRUE(FSOUND_Stream_Stop(stream));
  EXPECT_FALSE(FSOUND_IsPlaying(again));
  FSOUND_Close();
  EXPECT_FALSE(FSOUND_IsPlaying(again));
  EXPECT_FALSE(FSOUND_Stream_Close(stream));  // freed with the engine
}

TEST(Device, FallingThroughToTheSilentDriverIsReportedButChoosingItIsNot) {
  {
    // Every real output made unreachable: the default list ends at the dummy driver.
    ScopedEnv env(testsupport::NoSoundOutput());
    ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
  }
  const std::string problem = zarbel::audio::OutputProblem();
  EXPECT_NE(problem.find("pulseaudio: "), std::string::npos) << problem;
  EXPECT_NE(problem.find("alsa: "), std::string::npos) << problem;
  FSOUND_Close();

  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
  EXPECT_EQ(zarbel::audio::OutputProblem(), "");
  FSOUND_Close();
}

// Voluntary context switches of every thread of this process so far.
long WakeUps() {
  long sum = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* task = readdir(tasks)) {
      if (task->d_name[0] == '.') continue;
      std::ifstream status(std::string("/proc/self/task/") + task->d_name + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sum += std::stol(line.substr(24));
      }
    }
    closedir(tasks);
  }
  return sum;
}

TEST(Device, AfterPlayingTheEngineSleepsUntilThereIsWork) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 0.3;
  ASSERT_TRUE(testsupport::MakeTone(dir.File("t.wav"), spec));
  FSOUND_STREAM* stream =
      FSOUND_Stream_Open(dir.File("t.wav").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  Sleep(500);
  EXPECT_FALSE(FSOUND_IsPlaying(channel));
  // An open device wakes every period (43 times a second here); once idle, the
  // device closes within a second and the decoder thread sleeps.
  Sleep(1500);
  const long before = WakeUps();
  Sleep(2000);
  EXPECT_LT(WakeUps() - before, 2 * 20);
  // Playing again opens the device again.
  EXPECT_NE(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
  for (int waited = 0; waited < 3000 && FSOUND_Stream_GetTime(stream) == 0; waited += 10) Sleep(10);
  EXPECT_GT(FSOUND_Stream_GetTime(stream), 0);
  FSOUND_Close();
}

// A pause of everything sleeps like an idle engine: the output closes and the decoder
// thread waits; a resume is heard again, going on where the track stood.
TEST(Device, AWholePauseSleepsAndAResumeGoesOnWhereItStood) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  ASSERT_TRUE(FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS));
  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 10;
  ASSERT_TRUE(testsupport::MakeTone(dir.File("t.wav"), spec));
  FSOUND_STREAM* stream =
      FSOUND_Stream_Open(dir.File("t.wav").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  Sleep(500);
  ASSERT_TRUE(FSOUND_SetPaused(channel, true));
  Sleep(1500);
  const int stood = FSOUND_Stream_GetTime(stream);
  const long before = WakeUps();
  Sleep(2000);
  // Playing, the device alone wakes 43 times a second; paused, at most twice.
  EXPECT_LE(WakeUps() - before, 2 * 2);
  EXPECT_EQ(FSOUND_Stream_GetTime(stream), stood);
  ASSERT_TRUE(FSOUND_SetPaused(channel, false));
  for (int waited = 0; waited < 3000 && FSOUND_Stream_GetTime(stream) <= stood; waited += 10) {
    Sleep(10);
  }
  EXPECT_GT(FSOUND_Stream_GetTime(stream), stood);
  EXPECT_LT(FSOUND_Stream_GetTime(stream), stood + 1000);
  FSOUND_Close();
}

}  // namespace
