// The engine on a real output device (a sound server if there is one, else
// SDL's dummy driver, which consumes audio in real time): the callback thread
// mixes, the decoder thread keeps ahead, the GUI thread only reads and posts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "audio/fmod_api.h"
#include "support/test_media.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Device, WithoutAChosenDriverInitFallsThroughAndPositionsFollowRealTime) {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = chosen ? chosen : "";
  unsetenv("SDL_AUDIODRIVER");
  const bool started = FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS);
  if (!saved.empty()) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  ASSERT_TRUE(started);

  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 5;
  ASSERT_TRUE(testsupport::MakeTone(dir.File("t.mp3"), spec));
  FSOUND_STREAM* stream = FSOUND_Stream_Open(dir.File("t.mp3").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  ASSERT_TRUE(FSOUND_SetVolume(channel, 200));
  const auto start = std::chrono::steady_clock::now();
  Sleep(600);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start).count();
  const int position = FSOUND_Stream_GetTime(stream);
  EXPECT_GT(position, 200);  // output started and runs at about real speed
  EXPECT_LE(position, elapsed + 50);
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

}  // namespace
