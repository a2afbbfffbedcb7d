// SPDX-License-Identifier: GPL-3.0-or-later
// The recording of the mix: what the file holds against the program rendered offline,
// the CUE sheet beside it, and the places that refuse.
#include "onair/mix_recorder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "audio/offline_fixture.h"
#include "support/file_faults.h"
#include "support/test_media.h"

namespace {

using namespace testsupport;
using onair::Format;
using onair::MixRecorder;
using zarbel::audio::Program;
using zarbel::audio::ProgramUse;

// The file decoded by ffmpeg to 16-bit stereo at 44.1 kHz.
std::vector<int16_t> DecodeS16(const std::string& path) {
  // The decoded audio goes to a scratch file beside the input, and -y lets a repeated call
  // overwrite it. If ffmpeg fails, the result is an empty vector, which the callers' length checks
  // then reject.
  const std::string raw = path + ".raw";
  if (!RunQuiet("ffmpeg -v quiet -y -i " + ShellQuote(path) + " -f s16le -ac 2 -ar 44100 " +
                ShellQuote(raw)))
    return {};
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The count is in samples, not frames, with left and right interleaved. Halving the byte count
  // drops an odd last byte, so the copy below stays inside both buffers.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MixRecording : public audiotest::OfflineEngine {
 protected:
  // The recorder stops before the engine is torn down, because it draws on the engine's program.
  // This also covers a test that an ASSERT ended while a recording was still running.
  void TearDown() override {
    recorder_.Stop();
    OfflineEngine::TearDown();
  }
  // Tone i sounds at 300 * (i + 1) Hz, so two tones give 300 and 600 Hz. At amplitude 0.4 each,
  // their sum peaks at 0.8 at most and stays below full scale.
  bool PlayTones(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
      const std::string path = dir_.File("tone" + std::to_string(i) + ".wav");
      ToneSpec spec;
      spec.seconds = seconds;
      spec.frequency = 300.0 * (i + 1);
      spec.amplitude = 0.4;
      if (!MakeTone(path, spec)) return false;
      FSOUND_STREAM* s = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
      if (!s || FSOUND_Stream_Play(FSOUND_FREE, s) < 0) return false;
    }
    return true;
  }
  // Renders `ms` of the mix in slices the recorder keeps up with, as a device would.
  std::vector<float> RenderRecorded(int ms) {
    std::vector<float> all;
    for (int done = 0; done < ms; done += 100) {
      const std::vector<float> slice = Render(100);
      all.insert(all.end(), slice.begin(), slice.end());
      const long target = recorder_.RecordedMs() + 100;
      // The wait accepts the recorder being up to 10 ms short of the target. It gives up after 200
      // naps of 2 ms, about 0.4 s a slice, so a recorder that has ended cannot hang the test.
      for (int i = 0; i < 200 && recorder_.RecordedMs() + 10 < target; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
  }
  TempDir dir_;
  MixRecorder recorder_{Program(ProgramUse::kRecording)};
};

// FLAC keeps the program sample for sample: each one rounded to the nearest 16-bit step,
// no dither.
TEST_F(MixRecording, AFlacRecordingIsTheProgramSampleForSample) {
  ASSERT_TRUE(PlayTones(2, 3));
  // The tones are already sounding when the recording starts. These 30 ms are not part of `room`,
  // so the file matches only if it begins at Start and not at the beginning of the mix.
  Render(30);
  std::string error;
  // Nothing here creates mix/sub, so Start has to make the missing folders.
  const std::string path = dir_.File("mix/sub/mix.flac");
  ASSERT_TRUE(recorder_.Start(path, Format::kFlac, 0, &error)) << error;
  const std::vector<float> room = RenderRecorded(2000);
  recorder_.Stop();
  // A dropped block would shift every later sample. Checking for it first tells lost audio apart
  // from wrongly converted audio.
  EXPECT_EQ(recorder_.DroppedBlocks(), 0u);
  const std::vector<int16_t> recorded = DecodeS16(path);
  ASSERT_EQ(recorded.size(), room.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < room.size(); ++i) {
    // A sample of 0.4 becomes 13107.2 and is expected as 13107. Full scale 1.0 would become 32768,
    // one more than 16 bits hold, hence the clamp to 32767 below.
    const long expected = std::lrintf(room[i] * 32768.0f);
    if (recorded[i] != std::max(-32768L, std::min(32767L, expected))) ++differing;
  }
  EXPECT_EQ(differing, 0u);
}

// The lossy formats hold the mix at its pitch and length.
TEST_F(MixRecording, EveryFormatRecordsTheMixAtItsPitchAndLength) {
  // One tone serves all three recordings. They use 3 s of its 4 s, so a longer render or another
  // format needs a longer tone.
  ASSERT_TRUE(PlayTones(1, 4));
  for (Format format : {Format::kVorbis, Format::kOpus, Format::kMp3}) {
    SCOPED_TRACE(onair::FormatName(format));
    const std::string path = dir_.File(std::string("mix") + onair::ExtensionOf(format));
    std::string error;
    ASSERT_TRUE(recorder_.Start(path, format, 128, &error)) << error;
    RenderRecorded(1000);
    recorder_.Stop();
    const std::vector<int16_t> recorded = DecodeS16(path);
    // Lossy encoders may pad or trim the ends, so the length may be off by 8 percent, which is
    // 3528 frames or 80 ms of the second.
    EXPECT_NEAR(recorded.size() / 2.0, 44100, 44100 * 0.08);
    std::vector<float> asFloat(recorded.begin(), recorded.end());
    for (float& v : asFloat) v /= 32768.0f;
    const audiotest::Measure m = audiotest::MeasureSide(asFloat, 0, 4410, 40000);
    EXPECT_NEAR(m.hz, 300, 5);
    EXPECT_NEAR(m.peak, 0.4, 0.05);
  }
}

TEST_F(MixRecording, TheCueSheetNamesTheTracksAtTheirMoments) {
  ASSERT_TRUE(PlayTones(1, 4));
  zarbel::audio::ProgramTap& tap = Program(ProgramUse::kRecording);
  // Nothing is rendered between this call and Start, so the track's position is the recording's
  // first frame and its index is 00:00:00.
  recorder_.TrackHeard("Before", "Heard at the start", tap.MixedFrames());
  std::string error;
  const std::string path = dir_.File("cue.flac");
  ASSERT_TRUE(recorder_.Start(path, Format::kFlac, 0, &error)) << error;
  RenderRecorded(500);
  // The moment is announced ahead of time: 0.5 s are recorded and 44100 frames are added, giving
  // 1.5 s. CUE counts 75 frames a second, so the half second is 37.5, written as 38. The next
  // render runs to 2.5 s and passes that moment.
  recorder_.TrackHeard("Next", "Heard at 1.5 s", tap.MixedFrames() + 44100);
  RenderRecorded(2000);
  recorder_.Stop();
  EXPECT_EQ(ReadText(dir_.File("cue.cue")),
            "TITLE \"cue\"\nFILE \"cue.flac\" WAVE\n"
            "  TRACK 01 AUDIO\n    TITLE \"Heard at the start\"\n    PERFORMER \"Before\"\n"
            "    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    TITLE \"Heard at 1.5 s\"\n    PERFORMER \"Next\"\n"
            "    INDEX 01 00:01:38\n");
}

// A folder that cannot be written is said at the start; a disk that fills up ends the
// recording with its reason while the mix plays on.
TEST_F(MixRecording, APlaceThatRefusesIsSaidAndAFullDiskEndsTheRecording) {
  ASSERT_TRUE(PlayTones(1, 8));
  std::string error;
  // A regular file stands where the path needs a folder, so the folder can be neither created nor
  // entered.
  std::ofstream(dir_.File("plain")) << "x";
  EXPECT_FALSE(recorder_.Start(dir_.File("plain/mix.flac"), Format::kFlac, 0, &error));
  EXPECT_NE(error.find("plain/mix.flac"), std::string::npos) << error;
  EXPECT_FALSE(recorder_.Running());
  {
    const std::string locked = dir_.File("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    NoWriteAccess refused(locked);
    // The text of the first refusal would otherwise satisfy the check that this one gives a reason
    // too.
    error.clear();
    EXPECT_FALSE(recorder_.Start(locked + "/mix.flac", Format::kFlac, 0, &error));
    EXPECT_FALSE(error.empty());
  }

  const std::string path = dir_.File("full.flac");
  ASSERT_TRUE(recorder_.Start(path, Format::kFlac, 0, &error)) << error;
  {
    // The size limit plays the part of the full disk: writes beyond 64 KiB fail. The loop ends
    // once the recorder notices, or after at most 100 slices of 100 ms.
    FileSizeLimit limit(64 * 1024);
    for (int i = 0; i < 100 && recorder_.Running(); ++i) RenderRecorded(100);
  }
  EXPECT_FALSE(recorder_.Running());
  std::string why;
  EXPECT_TRUE(recorder_.TakeFailure(&why));
  EXPECT_NE(why.find("full.flac"), std::string::npos) << why;
  EXPECT_FALSE(recorder_.TakeFailure(&why)) << "said once";
  EXPECT_GT(audiotest::MeasureSide(Render(200), 0).rms, 0.1) << "the mix plays on";
}

// A recording killed in the middle plays up to within a second of the kill.
TEST(KilledRecording, PlaysUpToTheLastSecond) {
  // The recording runs in a process of its own, so that SIGKILL can end it without any chance to
  // finish the file. The child reports its recorded milliseconds as numbers on its standard
  // output.
  TempDir dir;
  const std::string track = dir.File("tone.wav");
  ToneSpec spec;
  spec.seconds = 20;
  ASSERT_TRUE(MakeTone(track, spec));
  const std::string path = dir.File("killed.flac");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(RECORDING_CHILD, RECORDING_CHILD, track.c_str(), path.c_str(), nullptr);
    // Reached only if execl fails. _exit skips the exit handlers and stdio buffers that the child
    // inherited from the test process.
    _exit(127);
  }
  // With the parent's copy of the write end closed, a child that dies early gives end of file. The
  // read loop then stops and ASSERT_GE fails, where it would otherwise wait forever.
  close(out[1]);
  FILE* progress = fdopen(out[0], "r");
  long ms = 0;
  while (ms < 3000 && std::fscanf(progress, "%ld", &ms) == 1) {
  }
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child ensures that it is gone before its file is decoded.
  waitpid(child, &status, 0);
  std::fclose(progress);
  ASSERT_GE(ms, 3000);
  const double seconds = DecodeS16(path).size() / 2.0 / 44100;
  // If the last report was 3000 ms, the file must hold more than 2.0 s and at most 3.2 s. The
  // extra 0.2 s allows for audio written between that report and the kill.
  EXPECT_GT(seconds, ms / 1000.0 - 1.0);
  EXPECT_LE(seconds, ms / 1000.0 + 0.2);
}

}  // namespace
