// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/decoder.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using namespace testsupport;
using namespace zarbel::audio;

namespace {

// Decoded samples are interleaved stereo, so the tests halve pcm.size() to get frames and divide
// by this rate to get seconds.
constexpr long kRate = 44100;
// Amiga period 428 plays a sample at 3 546 895 / 428 Hz; 32 samples a cycle.
constexpr double kModPitch = 3546895.0 / 428 / 32;  // 259 Hz

}  // namespace

TEST(ModuleDecoder, PlaysATinyModuleOnceAtItsPitch) {
  TempDir dir;
  std::string path = dir.File("tiny.mod");
  ASSERT_TRUE(WriteBytes(path, TinyMod(428, 32, 16)));
  ASSERT_TRUE(LooksLikeModule(path));
  auto decoder = OpenModule(path);
  ASSERT_TRUE(decoder);
  std::vector<float> pcm = Drain(*decoder);
  // 16 rows of 120 ms, and then it stops instead of repeating.
  EXPECT_NEAR(double(pcm.size() / 2) / kRate, 1.92, 0.05);
  // Measured from 0.1 s to 1 s, inside the 1.92 s song. The comparison tone at 1.12 times the
  // pitch, about 290 Hz, is roughly two semitones up, so a wrong playback rate shows.
  double atPitch = ToneAmplitude(pcm, kRate / 10, kRate, kModPitch);
  EXPECT_GT(atPitch, 0.05);
  EXPECT_GT(atPitch, 10 * ToneAmplitude(pcm, kRate / 10, kRate, kModPitch * 1.12));
  EXPECT_LT(Peak(pcm), 1.0);

  // The decoder has already been drained, so this also needs a seek to revive an ended song.
  ASSERT_TRUE(decoder->Seek(1000));  // lands on a row: within 120 ms
  EXPECT_NEAR(double(Drain(*decoder).size() / 2) / kRate, 0.92, 0.13);
}

TEST(ModuleDecoder, NothingElseIsTakenForAModule) {
  TempDir dir;
  ToneSpec tone;
  tone.seconds = 1;
  ASSERT_TRUE(MakeTone(dir.File("tone.mp3"), tone));
  ASSERT_TRUE(MakeTone(dir.File("tone.wav"), tone));
  ASSERT_TRUE(MakeTone(dir.File("tone.ogg"), tone));
  MidiTrack t;
  t.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).End(0);
  ASSERT_TRUE(WriteBytes(dir.File("song.mid"), MidiFile({t}, 480)));
  ASSERT_TRUE(WriteBytes(dir.File("song.rmi"), RmidFile(MidiFile({t}, 480))));
  // M.K. is the tag a four-channel module carries at byte 1080; here it stands at byte 3001, where
  // it must not count.
  ASSERT_TRUE(WriteText(dir.File("notes.txt"), std::string(3000, 'x') + "\nM.K.\n"));
  Bytes random(5000);
  std::srand(7);
  for (auto& b : random) b = std::uint8_t(std::rand());
  ASSERT_TRUE(WriteBytes(dir.File("random.bin"), random));
  ASSERT_TRUE(WriteBytes(dir.File("zeros.mod"), Bytes(4096, 0)));
  ASSERT_TRUE(WriteBytes(dir.File("empty.mod"), {}));
  // Opening a pipe that has no writer can block, so a probe that did so would hang here.
  ASSERT_TRUE(RunQuiet("mkfifo " + ShellQuote(dir.File("fifo.mod"))));

  for (const char* name : {"tone.mp3", "tone.wav", "tone.ogg", "song.mid", "song.rmi", "notes.txt",
                           "random.bin", "zeros.mod", "empty.mod", "fifo.mod", "absent.mod", ""}) {
    EXPECT_FALSE(LooksLikeModule(dir.File(name))) << name;
  }
  EXPECT_FALSE(OpenModule(dir.File("random.bin")));
  EXPECT_FALSE(OpenModule(dir.File("fifo.mod")));
}

TEST(ModuleDecoder, DamagedModulesAreRefusedOrEnd) {
  TempDir dir;
  Bytes mod = TinyMod(428, 32, 16);
  // A 31-sample module's header takes 1084 bytes and a four-channel pattern 1024, so these cuts
  // fall inside the header, right after it, inside the first pattern and near the end.
  const std::size_t cuts[] = {100, 1084, 1500, mod.size() - 100};
  for (std::size_t cut : cuts) {
    std::string path = dir.File("cut" + std::to_string(cut) + ".mod");
    ASSERT_TRUE(WriteBytes(path, Bytes(mod.begin(), mod.begin() + long(cut))));
    auto decoder = OpenModule(path);
    if (decoder) {
      EXPECT_LT(Drain(*decoder, 600 * kRate).size() / 2, std::size_t(600 * kRate)) << cut;
    }
  }
  Bytes wild = mod;
  // Only the first pattern is overwritten; the header stays whole, so the module must still open.
  for (std::size_t i = 1084; i < 1084 + 1024; ++i)
    wild[i] = std::uint8_t(i * 53);  // random notes and effects
  ASSERT_TRUE(WriteBytes(dir.File("wild.mod"), wild));
  auto decoder = OpenModule(dir.File("wild.mod"));
  ASSERT_TRUE(decoder);
  // Scrambled effects can include jumps backwards, yet playback has to finish in under 600 s.
  EXPECT_LT(Drain(*decoder, 600 * kRate).size() / 2, std::size_t(600 * kRate));
}
