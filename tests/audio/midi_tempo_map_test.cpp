// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/midi_tempo_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_songs.h"

using testsupport::Bytes;
using testsupport::MidiFile;
using testsupport::MidiTrack;
using zarbel::audio::ExtractSmf;
using zarbel::audio::MidiTempoMap;

namespace {

std::optional<MidiTempoMap> Parse(const Bytes& b) {
  return MidiTempoMap::Parse(b.data(), b.size());
}

// 120 BPM for two beats (1 s), then 60 BPM for two beats (2 s): 3 s, 1920 ticks.
Bytes TempoChangeFile() {
  MidiTrack t;
  t.Tempo(0, 500000)
      .NoteOn(0, 0, 60, 100)
      .NoteOff(480, 0, 60)
      .Tempo(480, 1000000)
      .NoteOn(480, 0, 62, 100)
      .NoteOff(240, 0, 62)
      .End(240);
  return MidiFile({t}, 480);
}

}  // namespace

TEST(MidiTempoMap, LengthFollowsTempoChangesAcrossTracks) {
  struct Case {
    const char* what;
    Bytes file;
    double ms;
    double lastNoteMs;  // where the last note begins or ends
  };
  MidiTrack conductor, notes, runningStatus, sysex;
  conductor.Tempo(0, 250000).Tempo(960, 750000).End(0);    // 0.5 s, then 0.75 s a beat
  notes.NoteOn(0, 0, 60, 90).NoteOff(1920, 0, 60).End(0);  // ends at tick 1920
  runningStatus.Raw(0, {0x90, 60, 90})
      .Raw(480, {62, 90})
      .Raw(480, {60, 0})
      .Raw(480, {0xC0, 5})
      .Raw(480, {7})
      .End(0);  // running status, 1-byte data too
  sysex.Raw(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).NoteOn(960, 0, 60, 1).End(0);
  MidiTrack held;  // a note never let go: it fades from the last event
  held.NoteOn(0, 0, 60, 90).NoteOn(480, 1, 62, 90).NoteOff(0, 1, 62).End(960);
  MidiTrack smpte;
  smpte.Tempo(0, 1000000).End(1500);  // tempo has no say with frame-based ticks
  Bytes smpteFile = MidiFile({smpte}, 0);
  smpteFile[12] = std::uint8_t(-25);  // 25 frames a second
  smpteFile[13] = 40;                 // of 40 ticks each: 1 ms a tick

  const Case cases[] = {
      {"default tempo", MidiFile({MidiTrack().End(960)}, 480), 1000, 0},
      {"tempo change", TempoChangeFile(), 3000, 2500},
      {"conductor track", MidiFile({conductor, notes}, 480), 500 + 1500, 2000},
      {"running status", MidiFile({runningStatus}, 480), 2000, 2000},  // 62 is held
      {"sysex", MidiFile({sysex}, 480), 1000, 1000},
      {"held note", MidiFile({held}, 480), 1500, 1500},
      {"frame-based ticks", smpteFile, 1500, 0},
  };
  for (const Case& c : cases) {
    auto map = Parse(c.file);
    ASSERT_TRUE(map) << c.what;
    EXPECT_NEAR(map->LengthMs(), c.ms, 1e-6) << c.what;
    EXPECT_NEAR(map->LastNoteMs(), c.lastNoteMs, 1e-6) << c.what;
    EXPECT_EQ(map->FrameBased(), c.file == smpteFile) << c.what;
  }
}

TEST(MidiTempoMap, MillisecondsToTicksAndBack) {
  auto map = Parse(TempoChangeFile());
  ASSERT_TRUE(map);
  EXPECT_EQ(map->MsToTick(0), 0u);
  EXPECT_EQ(map->MsToTick(500), 480u);
  EXPECT_EQ(map->MsToTick(1000), 960u);
  EXPECT_EQ(map->MsToTick(1500), 1200u);   // inside the slower part
  EXPECT_EQ(map->MsToTick(1000.5), 961u);  // the first tick at or after
  EXPECT_EQ(map->MsToTick(99999), 1920u);
  for (double ms : {1.0, 333.3, 999.9, 1001.0, 2999.0}) {
    EXPECT_GE(map->TickToMs(map->MsToTick(ms)), ms - 1e-9);
    EXPECT_LT(map->TickToMs(map->MsToTick(ms)) - ms, 2.1);  // one tick is at most 2.08 ms here
  }
}

TEST(MidiTempoMap, DamagedFilesGiveNothingOrTheirWholeEvents) {
  Bytes good = TempoChangeFile();
  Bytes cut(good.begin(), good.end() - 6);  // the last note-off and end of track lost
  auto map = Parse(cut);
  ASSERT_TRUE(map);
  EXPECT_NEAR(map->LengthMs(), 2000, 1e-6);  // up to the last whole event, the note-on at 2 s

  Bytes longChunk = good;
  longChunk[18] = 0x7F;  // track length far past the end of the file
  ASSERT_TRUE(Parse(longChunk));
  EXPECT_NEAR(Parse(longChunk)->LengthMs(), 3000, 1e-6);

  Bytes noDivision = good;
  noDivision[12] = noDivision[13] = 0;
  Bytes badVarLen = MidiFile({MidiTrack().Raw(0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x90, 60, 1})}, 96);
  Bytes noStatus = MidiFile({MidiTrack().Raw(0, {60, 90})}, 96);
  const Bytes bad[] = {{},
                       Bytes{'M', 'T', 'h', 'd'},
                       Bytes(good.begin(), good.begin() + 14),
                       noDivision,
                       badVarLen,
                       noStatus,
                       Bytes(100, 0xFF)};
  for (const Bytes& b : bad) EXPECT_FALSE(Parse(b)) << b.size();
}

TEST(MidiTempoMap, FindsTheFileInsideAnRmidWrapper) {
  Bytes smf = TempoChangeFile();
  Bytes rmid = testsupport::RmidFile(smf);
  auto inner = ExtractSmf(rmid.data(), rmid.size());
  ASSERT_TRUE(inner);
  EXPECT_EQ(*inner, smf);
  Bytes wave = testsupport::RmidFile(smf);
  std::memcpy(wave.data() + 8, "WAVE", 4);
  EXPECT_FALSE(ExtractSmf(wave.data(), wave.size()));
  Bytes cutRiff(wave.begin(), wave.begin() + 14);
  std::memcpy(cutRiff.data() + 8, "RMID", 4);
  EXPECT_FALSE(ExtractSmf(cutRiff.data(), cutRiff.size()));
}
