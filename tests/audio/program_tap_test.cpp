// SPDX-License-Identifier: GPL-3.0-or-later
// The program tap: what leaves the mixer before the master volume, taken by a consumer
// that may fall behind without the room hearing it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/layer.h"
#include "audio/program_tap.h"
#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

using namespace testsupport;
using zarbel::audio::Program;
using zarbel::audio::ProgramTap;
using zarbel::audio::ProgramUse;
using zarbel::audio::StereoFrame;

class ProgramTapTest : public OfflineEngine {
 protected:
  void TearDown() override {
    Program(ProgramUse::kRecording).Close();
    Program(ProgramUse::kBroadcast).Close();
    OfflineEngine::TearDown();
  }
  FSOUND_STREAM* PlayTone(double seconds, double amplitude) {
    const std::string path = dir_.File("tone.wav");
    ToneSpec spec;
    spec.seconds = seconds;
    spec.amplitude = amplitude;
    if (!MakeTone(path, spec)) return nullptr;
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    if (stream) FSOUND_Stream_Play(FSOUND_FREE, stream);
    return stream;
  }
  static std::vector<float> Take(ProgramTap& tap, std::size_t frames) {
    std::vector<float> out(2 * frames);
    std::size_t got = 0;
    while (got < frames) {
      const std::size_t n =
          tap.Read(reinterpret_cast<StereoFrame*>(out.data()) + got, frames - got);
      if (n == 0) break;
      got += n;
    }
    out.resize(2 * got);
    return out;
  }
  TempDir dir_;
};

// Both taps get the same program, frame for frame, and it is the room's output before the
// master volume: the room turned down leaves the program as it was.
TEST_F(ProgramTapTest, TheProgramIsTheMixBeforeTheMasterVolume) {
  ASSERT_NE(PlayTone(2, 0.5), nullptr);
  FSOUND_SetSFXMasterVolume(64);
  Render(20);  // the master's ramp is over
  ProgramTap& recording = Program(ProgramUse::kRecording);
  ProgramTap& broadcast = Program(ProgramUse::kBroadcast);
  recording.Open();
  broadcast.Open();
  const std::vector<float> room = Render(500);
  const std::vector<float> program = Take(recording, room.size() / 2);
  ASSERT_EQ(program.size(), room.size());
  EXPECT_EQ(Take(broadcast, room.size() / 2), program);
  const float master = 64.0f / 255.0f;
  double worst = 0, loudest = 0;
  for (std::size_t i = 0; i < room.size(); ++i) {
    loudest = std::max(loudest, std::fabs(static_cast<double>(program[i])));
    worst = std::max(worst, static_cast<double>(std::fabs(program[i] * master - room[i])));
  }
  EXPECT_NEAR(loudest, 0.5, 0.01) << "the program keeps its level";
  EXPECT_LT(worst, 1e-3) << "the room is the program times the master";
  EXPECT_EQ(recording.DroppedBlocks(), 0u);
  EXPECT_EQ(recording.FirstFrame() + room.size() / 2, recording.MixedFrames());
}

// A consumer that does not keep up loses whole blocks, counted, and the room hears
// exactly what it hears with no consumer at all.
TEST_F(ProgramTapTest, AConsumerHeldBackDropsCountedBlocksAndTheRoomHasNoGap) {
  FSOUND_STREAM* stream = PlayTone(8, 0.5);
  ASSERT_NE(stream, nullptr);
  const std::vector<float> alone = Render(6000);

  FSOUND_Stream_Stop(stream);
  Render(100);  // the stop's ramp and the limiter's delay run out
  FSOUND_Stream_SetTime(stream, 0);
  FSOUND_Stream_Play(FSOUND_FREE, stream);
  ProgramTap& tap = Program(ProgramUse::kRecording);
  tap.Open();
  const std::vector<float> tapped = Render(6000);
  EXPECT_EQ(tapped, alone) << "the room's output does not depend on the consumer";
  EXPECT_GT(tap.DroppedBlocks(), 0u);
  const std::vector<float> kept = Take(tap, tapped.size());
  EXPECT_EQ(kept.size() / 2 + tap.DroppedFrames(), tapped.size() / 2)
      << "every frame was either kept or counted as dropped";
  // What was kept is the program's beginning, whole.
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), tapped.begin()));
  tap.Close();
  Render(100);
  EXPECT_EQ(Take(tap, 10).size(), 0u) << "a closed tap takes nothing";
}

}  // namespace
}  // namespace audiotest
