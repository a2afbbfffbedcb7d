// SPDX-License-Identifier: GPL-3.0-or-later
// The last sink of a real sound server goes away while a track plays: the program
// waits for one, says so once, and plays on where it was when a sink comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "support/private_sound_server.h"
#include "support/scoped_env.h"
#include "support/test_media.h"

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(SinkLoss, TheLastSinkGoingMidPlayIsWaitedForToldOnceAndPlayedIntoWhenBack) {
  testsupport::PrivateSoundServer server;
  ASSERT_TRUE(server.Running()) << "pulseaudio did not start";
  testsupport::ScopedEnv env({{"SDL_AUDIODRIVER", "pulseaudio"},
                              {"PULSE_SERVER", server.Address().c_str()},
                              {"PULSE_SINK", nullptr}});
  ASSERT_TRUE(FSOUND_Init(44100, 128, 0));
  testsupport::TempDir dir;
  testsupport::ToneSpec spec;
  spec.seconds = 30;
  ASSERT_TRUE(testsupport::MakeTone(dir.File("t.wav"), spec));
  FSOUND_STREAM* stream =
      FSOUND_Stream_Open(dir.File("t.wav").c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  ASSERT_NE(stream, nullptr);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
  for (int waited = 0; waited < 5000 && FSOUND_Stream_GetTime(stream) < 300; waited += 10)
    Sleep(10);
  ASSERT_GE(FSOUND_Stream_GetTime(stream), 300);
  EXPECT_EQ(server.Streams(), 1);

  ASSERT_TRUE(server.UnloadSinks());
  // Longer than the keeper waits before telling, with SDL's hot-plug thread and the
  // keeper's retries both meeting the server without a sink.
  int told = 0;
  for (const auto until = Clock::now() + std::chrono::milliseconds(4500); Clock::now() < until;) {
    told += zarbel::audio::TakeOutputLost() ? 1 : 0;
    Sleep(50);
  }
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(FSOUND_IsPlaying(channel));  // waiting, not ended
  const int waitedAt = FSOUND_Stream_GetTime(stream);

  ASSERT_TRUE(server.LoadSink("back"));
  for (int waited = 0; waited < 8000 && FSOUND_Stream_GetTime(stream) < waitedAt + 500;
       waited += 20) {
    told += zarbel::audio::TakeOutputLost() ? 1 : 0;
    Sleep(20);
  }
  EXPECT_GE(FSOUND_Stream_GetTime(stream), waitedAt + 500);
  EXPECT_EQ(server.Streams(), 1);  // into the new sink, not a silent stand-in
  EXPECT_EQ(told, 1);
  FSOUND_Close();
}

}  // namespace
