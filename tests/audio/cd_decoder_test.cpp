// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "audio/decoder.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using namespace testsupport;
using namespace zarbel::audio;

namespace {

// Builds a small audio CD image in a temporary folder and checks the decoder's probe and open
// calls against it. The fixture writes the same samples in both byte orders, then three
// descriptions that cut them into the same tracks, and the tests loop over those descriptions
// expecting equal results. One test compares lengths and pitches, one seeks, one offers
// descriptions that must be refused, and the last shortens the data after the descriptions are
// written.
constexpr long kRate = 44100;
// One sector is 1/75 s, so it holds 44100 / 75 = 588 stereo frames.
constexpr long kSectorFrames = 588;

// Three tracks of different pitch: 1 s of 440 Hz, 2 s of 660 Hz, 1.5 s of 880 Hz,
// in one data file whose name differs from the descriptions' and has a space:
// little-endian for a CUE sheet's BINARY file, big-endian for its MOTOROLA file
// and for the raw file of a cdrdao TOC.
class CdImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes data;
    // The tones lie end to end with no gap, so the tracks start at 0, 1 and 3 s, the same offsets
    // the descriptions below give.
    for (const auto& [seconds, hz] : {std::pair{1.0, 440.0}, {2.0, 660.0}, {1.5, 880.0}}) {
      Bytes t = CdTone(seconds, hz, 0.5);
      data.insert(data.end(), t.begin(), t.end());
    }
    ASSERT_TRUE(WriteBytes(dir_.File("disc data.bin"), data));
    // Swaps the two bytes of each 16-bit sample in place, so the little-endian file must already
    // be written. The loop touches i + 1 and relies on an even byte count.
    for (std::size_t i = 0; i < data.size(); i += 2) std::swap(data[i], data[i + 1]);
    ASSERT_TRUE(WriteBytes(dir_.File("disc data.raw"), data));
    // Times are minutes:seconds:sectors. No track has an end here: a track runs to the next INDEX
    // 01, and the third to the end of the data.
    const std::string tracks =
        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
        "  TRACK 03 AUDIO\n    INDEX 01 00:03:00\n";
    ASSERT_TRUE(WriteText(dir_.File("sheet.cue"), "FILE \"disc data.bin\" BINARY\n" + tracks));
    ASSERT_TRUE(WriteText(dir_.File("motorola.cue"), "FILE \"disc data.raw\" MOTOROLA\n" + tracks));
    // Relative names: read from the TOC's folder, whatever the current directory.
    ASSERT_TRUE(WriteText(dir_.File("disc.toc"),
                          "CD_DA\n"
                          "TRACK AUDIO\nFILE \"disc data.raw\" 0 00:01:00\n"
                          "TRACK AUDIO\nFILE \"disc data.raw\" 00:01:00 00:02:00\n"
                          "TRACK AUDIO\nFILE \"disc data.raw\" 00:03:00 00:01:38\n"));
  }
  std::vector<std::string> Images() const {
    return {dir_.File("sheet.cue"), dir_.File("motorola.cue"), dir_.File("disc.toc")};
  }
  TempDir dir_;
};

}  // namespace

TEST_F(CdImageTest, EachTrackPlaysItsOwnToneForItsExactLength) {
  const struct {
    int track;
    // Length at 75 sectors a second. The third track's 1.5 s would be 112.5 sectors and is counted
    // as 113, which the TOC writes as 00:01:38 (75 + 38).
    long sectors;
    double hz;
  } tracks[] = {{1, 75, 440}, {2, 150, 660}, {3, 113, 880}};
  for (const std::string& image : Images()) {
    for (const auto& t : tracks) {
      auto info = ProbeCdTrack(image, t.track);
      ASSERT_TRUE(info) << image << " " << t.track;
      // Integer division drops the fraction: 113 sectors give 113000 / 75 = 1506 ms.
      EXPECT_EQ(info->lengthMs, t.sectors * 1000 / 75) << image;
      auto decoder = OpenCdTrack(image, t.track);
      ASSERT_TRUE(decoder) << image;
      std::vector<float> pcm = Drain(*decoder);
      // The samples are interleaved stereo, so half their number is frames: 113 sectors make
      // 66444.
      EXPECT_EQ(long(pcm.size() / 2), t.sectors * kSectorFrames) << image << " " << t.track;
      // Full level (0.5), the track's own pitch, none of the others'.
      EXPECT_NEAR(ToneAmplitude(pcm, 0, kRate / 2, t.hz), 0.5, 0.01) << image << " " << t.track;
      // A track cut at the wrong offset could still have the right length; a neighbour's pitch in
      // it would show the mistake.
      for (double other : {440.0, 660.0, 880.0}) {
        if (other != t.hz) {
          EXPECT_LT(ToneAmplitude(pcm, 0, kRate / 2, other), 0.01);
        }
      }
    }
  }
}

TEST_F(CdImageTest, SeeksWithinTheTrack) {
  for (const std::string& image : Images()) {
    // The middle track has neighbours on both sides, so a seek measured from the start of the disc
    // would land on the wrong tone.
    auto decoder = OpenCdTrack(image, 2);
    ASSERT_TRUE(decoder);
    // Read counts frames, and a frame is two floats, so 1000 frames need room for 2000.
    std::vector<float> some(2 * 1000);
    ASSERT_EQ(decoder->Read(some.data(), 1000), 1000);
    // The position is in milliseconds from the track's start, not from the 1000 frames already
    // read: 88200 - 44100 = 44100 frames remain.
    ASSERT_TRUE(decoder->Seek(1000));
    std::vector<float> rest = Drain(*decoder);
    EXPECT_EQ(long(rest.size() / 2), 150 * kSectorFrames - kRate) << image;
    // The tone continues in phase: the first sample is the one at 2 s into the disc.
    EXPECT_NEAR(rest[0], 0.5 * std::sin(2 * M_PI * 660.0 * 1.0), 1e-3);
    // The decoder has just been drained; seeking back must make the whole track readable again.
    ASSERT_TRUE(decoder->Seek(0));
    EXPECT_EQ(long(Drain(*decoder).size() / 2), 150 * kSectorFrames);
    // A seek past the end succeeds and leaves nothing to read, while a negative position is
    // refused.
    EXPECT_TRUE(decoder->Seek(999999));
    EXPECT_EQ(decoder->Read(some.data(), 10), 0);
    EXPECT_FALSE(decoder->Seek(-5));
  }
}

TEST_F(CdImageTest, TracksThatDoNotExistAndBrokenImagesOpenNothing) {
  for (const std::string& image : Images()) {
    // Tracks count from 1, so 0 and 4 are the nearest numbers outside the three that exist.
    for (int track : {0, 4, -1, 99}) {
      EXPECT_FALSE(ProbeCdTrack(image, track)) << image << " " << track;
      EXPECT_FALSE(OpenCdTrack(image, track)) << image << " " << track;
    }
  }
  ASSERT_TRUE(WriteText(dir_.File("lost.cue"),
                        "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
  ASSERT_TRUE(
      WriteText(dir_.File("lost.toc"), "CD_DA\nTRACK AUDIO\nFILE \"gone.bin\" 0 00:01:00\n"));
  ASSERT_TRUE(WriteText(dir_.File("noise.cue"), std::string(2000, '\x7f')));
  ASSERT_TRUE(WriteText(dir_.File("noise.toc"), "TRACK TRACK \"\" FILE \" {{{"));
  // The first data file exists and holds track 1, yet a sheet naming two files is refused as a
  // whole.
  ASSERT_TRUE(WriteText(dir_.File("two.cue"),
                        "FILE \"disc data.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                        "FILE \"other.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"));
  // WAVE data files: libcdio would read their headers as audio.
  ToneSpec tone;
  tone.seconds = 1;
  ASSERT_TRUE(MakeTone(dir_.File("tone.wav"), tone));
  ASSERT_TRUE(WriteText(dir_.File("wave.cue"),
                        "FILE \"tone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
  ASSERT_TRUE(WriteText(dir_.File("wave.toc"), "CD_DA\nTRACK AUDIO\nFILE \"tone.wav\" 0\n"));
  ASSERT_TRUE(WriteBytes(dir_.File("random.nrg"), Bytes(10000, 0x5A)));
  // Opening a pipe for reading normally waits for a writer, so the sheet's file type has to be
  // checked before it is read.
  ASSERT_TRUE(RunQuiet("mkfifo " + ShellQuote(dir_.File("fifo.cue"))));
  auto start = std::chrono::steady_clock::now();
  for (const char* name : {"lost.cue", "lost.toc", "noise.cue", "noise.toc", "two.cue", "wave.cue",
                           "wave.toc", "random.nrg", "fifo.cue", "absent.cue", "", "/dev/null"}) {
    std::string path = name[0] == '/' ? name : dir_.File(name);
    EXPECT_FALSE(ProbeCdTrack(path, 1)) << name;
    EXPECT_FALSE(OpenCdTrack(path, 1)) << name;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(CdImageTest, ACutDataFileEndsTheTrackEarly) {
  for (const char* name : {"disc data.bin", "disc data.raw"}) {
    // 300000 bytes are 75000 frames of 4 bytes. Track 2 starts at frame 44100, so at most 30900 of
    // its 88200 frames are left.
    ASSERT_TRUE(RunQuiet("truncate -s 300000 " + ShellQuote(dir_.File(name))));
  }
  for (const std::string& image : Images()) {
    auto decoder = OpenCdTrack(image, 2);
    if (!decoder) continue;  // refusing the image is as good
    std::vector<float> pcm = Drain(*decoder);
    EXPECT_LE(long(pcm.size() / 2), 300000 / 4 - 75 * kSectorFrames) << image;
  }
}
