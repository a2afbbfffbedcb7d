// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/decoder.h"
#include "audio/decoders/midi_decoder.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using namespace testsupport;
using namespace zarbel::audio;

namespace {

constexpr long kRate = 44100;
// How many frames at the end are lost in 16-bit output's last bit: a song that ends
// where its sound does leaves at most the last block the synthesiser rendered.
long QuietTail(const std::vector<float>& pcm) {
  long frames = long(pcm.size() / 2);
  long last = frames - 1;
  while (last >= 0 && std::fabs(pcm[2 * last]) < 1.0f / 32768 &&
         std::fabs(pcm[2 * last + 1]) < 1.0f / 32768)
    --last;
  return frames - 1 - last;
}
constexpr long kSynthBlock = 64;

class MidiDecoderTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMidiSoundFont(""); }
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = dir_.File(name);
    EXPECT_TRUE(WriteBytes(path, bytes));
    return path;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(MidiDecoderTest, PlaysToTheTrueEndWithTheRightNotes) {
  for (const std::string& path :
       {Write("two.mid", TwoFluteNotes()), Write("two.rmi", RmidFile(TwoFluteNotes()))}) {
    ASSERT_TRUE(LooksLikeMidi(path)) << path;
    auto info = ProbeMidi(path);
    ASSERT_TRUE(info) << path;
    // The last note ends at 2.5 s; the file allows 2 s more, to let it ring out. The
    // flute's release dies away sooner, and the song ends there, not in silence.
    EXPECT_EQ(info->lengthMs, 4500);
    auto decoder = OpenMidi(path);
    ASSERT_TRUE(decoder) << path;
    std::vector<float> pcm = Drain(*decoder);
    EXPECT_GT(long(pcm.size() / 2), 5 * kRate / 2 + kRate / 10) << path;
    EXPECT_LT(long(pcm.size() / 2), 9 * kRate / 2) << path;
    EXPECT_LT(QuietTail(pcm), 2 * kSynthBlock) << path;
    // The first note is an A; the second, a B, starts 2 s later (the flute's
    // attack takes a few tens of milliseconds to pass the threshold).
    long first = FirstLoudFrame(pcm, 0, 0.01f);
    EXPECT_LT(first, kRate / 20);
    EXPECT_GT(ToneAmplitude(pcm, 2205, 17640, 440.0), 5 * ToneAmplitude(pcm, 2205, 17640, 493.9));
    long second = FirstLoudFrame(pcm, 3 * kRate / 2, 0.01f);
    EXPECT_NEAR(second - first, 2 * kRate, kRate / 100);
    EXPECT_GT(ToneAmplitude(pcm, second + 2205, second + 17640, 493.9),
              5 * ToneAmplitude(pcm, second + 2205, second + 17640, 440.0));
    EXPECT_EQ(decoder->Read(pcm.data(), 64), 0);  // stays ended
  }
}

TEST_F(MidiDecoderTest, SeeksThroughTheTempoMap) {
  auto decoder = OpenMidi(Write("two.mid", TwoFluteNotes()));
  ASSERT_TRUE(decoder);
  const std::vector<float> whole = Drain(*OpenMidi(Write("again.mid", TwoFluteNotes())));
  const long attack = FirstLoudFrame(whole, 0, 0.01f);
  // Where the song ends after a seek: the reverb left by the old position may hold its
  // end back by a few blocks.
  const long end = long(whole.size() / 2);
  const long slack = kRate / 50;
  std::vector<float> head(2 * 4410);
  ASSERT_EQ(decoder->Read(head.data(), 4410), 4410);
  // 1.5 s lies in the slower part: the B is due half a second later.
  ASSERT_TRUE(decoder->Seek(1500));
  std::vector<float> pcm = Drain(*decoder);
  EXPECT_NEAR(long(pcm.size() / 2), end - 3 * kRate / 2, slack);
  EXPECT_NEAR(FirstLoudFrame(pcm, 0, 0.01f), kRate / 2 + attack, kRate / 100);
  EXPECT_LT(Peak(std::vector<float>(pcm.begin(), pcm.begin() + kRate)), 0.01);  // the A was cut off

  // Back to the start, twice in a row, and past the end.
  ASSERT_TRUE(decoder->Seek(700));
  ASSERT_TRUE(decoder->Seek(0));
  EXPECT_NEAR(long(Drain(*decoder).size() / 2), end, slack);
  EXPECT_TRUE(decoder->Seek(10000));
  EXPECT_EQ(decoder->Read(head.data(), 64), 0);
  EXPECT_FALSE(decoder->Seek(-1));
}

// A song started at its first sound (a few tens of milliseconds in, where the flute's
// attack passes the threshold) still has its first note, as has any seek into a note.
TEST_F(MidiDecoderTest, ASeekIntoANoteKeepsTheNote) {
  const long end = long(Drain(*OpenMidi(Write("whole.mid", TwoFluteNotes()))).size() / 2);
  for (long ms : {40L, 300L}) {
    SCOPED_TRACE(ms);
    auto decoder = OpenMidi(Write("two.mid", TwoFluteNotes()));
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->Seek(ms));
    std::vector<float> pcm = Drain(*decoder);
    EXPECT_NEAR(long(pcm.size() / 2), end - ms * kRate / 1000, kSynthBlock);
    // The A sounds from the first frame to its end at 0.5 s.
    EXPECT_LT(FirstLoudFrame(pcm, 0, 0.01f), kRate / 100);
    const long aEnd = (500 - ms) * kRate / 1000;
    EXPECT_GT(ToneAmplitude(pcm, 0, aEnd, 440.0), 5 * ToneAmplitude(pcm, 0, aEnd, 493.9));
  }
}

TEST_F(MidiDecoderTest, NotesEndingWithTheFileRingOutUntilSilent) {
  // A flute note let go at the very last event, and one still held there.
  struct Case {
    const char* what;
    bool noteOff;
  };
  for (const Case c : {Case{"note off at the end", true}, Case{"note held at the end", false}}) {
    SCOPED_TRACE(c.what);
    MidiTrack t;
    t.Tempo(0, 500000).Program(0, 0, 73).NoteOn(0, 0, 69, 110);
    if (c.noteOff) t.NoteOff(960, 0, 69).End(0);
    else t.End(960);
    const std::string path = Write("end.mid", MidiFile({t}, 480));  // 1 s to the last event
    ASSERT_EQ(ProbeMidi(path)->lengthMs, 3000);
    auto decoder = OpenMidi(path);
    ASSERT_TRUE(decoder);
    const std::vector<float> pcm = Drain(*decoder);
    // The release is heard past the last event; the song ends when it has died away,
    // within the 2 s the length allows.
    ASSERT_GT(long(pcm.size() / 2), kRate + kRate / 10);
    ASSERT_LE(long(pcm.size() / 2), 3 * kRate);
    EXPECT_LT(QuietTail(pcm), 2 * kSynthBlock);
    // Still sounding just before the last event; after it, the release fades
    // with no step larger than the note's own, and the end is silent.
    const auto frames = [&](long from, long to) {
      return std::vector<float>(pcm.begin() + 2 * from, pcm.begin() + 2 * to);
    };
    const double before = Peak(frames(kRate - kRate / 50, kRate));
    EXPECT_GT(before, 0.02);
    double largestStep = 0;
    for (long i = kRate - kRate / 50; i < kRate + kRate / 10; ++i) {
      largestStep = std::max(largestStep, double(std::fabs(pcm[2 * i + 2] - pcm[2 * i])));
    }
    EXPECT_LT(largestStep, before / 2);
    EXPECT_GT(Peak(frames(kRate, kRate + kRate / 100)), before / 10);  // not cut
  }
}

TEST_F(MidiDecoderTest, ADenseArrangementStaysBelowFullScale) {
  // Every channel, drums included, holds a loud six-note chord for two seconds.
  MidiTrack t;
  for (int ch = 0; ch < 16; ++ch) t.Program(0, ch, ch * 8);
  for (int ch = 0; ch < 16; ++ch) {
    for (int k = 0; k < 6; ++k) t.NoteOn(0, ch, 36 + ch * 3 + k * 4, 127);
  }
  for (int ch = 0; ch < 16; ++ch) {
    for (int k = 0; k < 6; ++k) t.NoteOff(ch == 0 && k == 0 ? 960 : 0, ch, 36 + ch * 3 + k * 4);
  }
  t.End(0);
  auto decoder = OpenMidi(Write("dense.mid", MidiFile({t}, 480)));
  ASSERT_TRUE(decoder);
  std::vector<float> pcm = Drain(*decoder);
  EXPECT_LT(Peak(pcm), 1.0);
  EXPECT_GT(Rms(pcm, 0, long(pcm.size() / 2)), 0.05);
}

TEST_F(MidiDecoderTest, WithoutTheSoundFontNothingOpens) {
  std::string path = Write("two.mid", TwoFluteNotes());
  SetMidiSoundFont(dir_.File("missing.sf2"));
  EXPECT_TRUE(LooksLikeMidi(path));
  EXPECT_FALSE(ProbeMidi(path));
  EXPECT_FALSE(OpenMidi(path));
  SetMidiSoundFont(path);  // a file, but no soundfont
  EXPECT_FALSE(OpenMidi(path));
}

TEST_F(MidiDecoderTest, BadFilesAreRefusedOrEndQuietly) {
  Bytes good = TwoFluteNotes();
  Bytes frameBased = good;
  frameBased[12] = std::uint8_t(-25);
  frameBased[13] = 40;
  Bytes garbage(good.begin(), good.begin() + 22);
  for (int i = 0; i < 400; ++i) garbage.push_back(std::uint8_t(i * 37 + 11));
  const struct {
    const char* name;
    Bytes bytes;
    bool mayOpen;
  } cases[] = {
      {"cut.mid", Bytes(good.begin(), good.end() - 9), true},
      {"garbage.mid", garbage, true},
      {"header.mid", Bytes(good.begin(), good.begin() + 14), false},
      {"frames.mid", frameBased, false},  // timing the synthesiser cannot follow
      {"empty.mid", {}, false},
      {"text.mid", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
  };
  for (const auto& c : cases) {
    std::string path = Write(c.name, c.bytes);
    auto decoder = OpenMidi(path);
    if (!c.mayOpen) {
      EXPECT_FALSE(ProbeMidi(path)) << c.name;
      EXPECT_FALSE(decoder) << c.name;
    }
    if (decoder) {
      EXPECT_LT(Drain(*decoder, 60 * kRate).size() / 2, std::size_t(60 * kRate)) << c.name;
    }
  }
  EXPECT_FALSE(LooksLikeMidi(dir_.path()));
  EXPECT_FALSE(OpenMidi(dir_.path()));
  EXPECT_FALSE(OpenMidi(dir_.File("absent.mid")));
  ASSERT_TRUE(RunQuiet("mkfifo " + ShellQuote(dir_.File("fifo.mid"))));
  EXPECT_FALSE(LooksLikeMidi(dir_.File("fifo.mid")));  // refused, not waited on
  EXPECT_FALSE(OpenMidi(dir_.File("fifo.mid")));
}
