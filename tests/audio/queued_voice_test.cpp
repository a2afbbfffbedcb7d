// SPDX-License-Identifier: GPL-3.0-or-later
// A track queued behind another begins at the very frame where that one runs dry or
// reaches the point named: nothing missing, nothing doubled, no silence between. A queue
// that is cancelled lets its voice go unheard.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine.h"
#include "offline_fixture.h"
#include "support/test_media.h"
#include "support/test_songs.h"

namespace audiotest {
namespace {

using testsupport::Bytes;

constexpr long kFrames = 22050;  // each constant track: 0.5 s
constexpr float kA = 0.25f, kB = 0.5f;

// The left channel as runs of equal samples.
struct Span {
  float value;
  long length;
};
std::vector<Span> Runs(const std::vector<float>& mix) {
  std::vector<Span> runs;
  for (std::size_t i = 0; i < mix.size(); i += 2) {
    if (runs.empty() || runs.back().value != mix[i]) runs.push_back({mix[i], 0});
    ++runs.back().length;
  }
  return runs;
}

class QueuedVoice : public OfflineEngine {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(testsupport::WriteBytes(path, bytes));
    return path;
  }
  // A stereo WAV of kFrames frames of one constant value: every frame of it is told from
  // silence, from the other track and from both summed.
  FSOUND_STREAM* Constant(const std::string& name, float value) {
    const std::string path = dir_.File(name);
    const std::string v = std::to_string(value);
    EXPECT_TRUE(testsupport::RunQuiet("ffmpeg -v error -y -f lavfi -i 'aevalsrc=" + v + "|" + v +
                                      ":s=44100:d=0.5' -c:a pcm_s16le " +
                                      testsupport::ShellQuote(path)));
    FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    EXPECT_NE(stream, nullptr);
    return stream;
  }
  testsupport::TempDir dir_;
};

TEST_F(QueuedVoice, AStreamFollowsToTheFrameAtTheEndOrAtThePointNamed) {
  const struct Case {
    long atFrame;
    long heardOfA;  // frames of the first track before the second begins
    long ramp;      // of them, those that ramp down: a cut inside its sound
  } cases[] = {{-1, kFrames, 0},
               {8821, 8821, zarbel::audio::kRampFrames},
               {0, 0, 0},
               {kFrames, kFrames, 0},  // at its very end: as at its end
               {kFrames + 500, kFrames, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atFrame);
    FSOUND_STREAM* a = Constant("a.wav", kA);
    FSOUND_STREAM* b = Constant("b.wav", kB);
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, a);
    const int queued = zarbel::audio::QueueStream(b, channel, c.atFrame, 0, 255);
    ASSERT_GE(queued, 0);
    EXPECT_TRUE(FSOUND_IsPlaying(queued));
    EXPECT_FALSE(zarbel::audio::ChannelBegun(queued));

    const std::vector<float> mix = Render(1500);
    std::vector<Span> runs = Runs(mix);
    // Silence for the limiter's look-ahead, the first track, the second, silence.
    std::vector<Span> expected =
        c.heardOfA > 0 ? std::vector<Span>{{0, runs[0].length}, {kA, c.heardOfA}, {kB, kFrames}}
                       : std::vector<Span>{{0, runs[0].length}, {kB, kFrames}};
    if (c.ramp > 0) {
      // The ramp's frames fall step by step to the cut, from under the track's level.
      expected[1].length -= c.ramp;
      const std::size_t from = 2 * static_cast<std::size_t>(runs[0].length + expected[1].length);
      for (long i = 0; i < c.ramp; ++i) {
        const float v = mix[from + 2 * static_cast<std::size_t>(i)];
        EXPECT_LT(v, i == 0 ? kA : mix[from + 2 * static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_GT(v, 0.0f) << i;
      }
      EXPECT_LT(mix[from + 2 * static_cast<std::size_t>(c.ramp - 1)], kA / 100);
      runs.erase(runs.begin() + 2, runs.begin() + 2 + c.ramp);
    }
    ASSERT_GE(runs.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(runs[i].value, expected[i].value) << "run " << i;
      EXPECT_EQ(runs[i].length, expected[i].length) << "run " << i;
    }
    EXPECT_EQ(runs[expected.size()].value, 0.0f);
    EXPECT_TRUE(zarbel::audio::ChannelBegun(queued));
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    FSOUND_Stream_Close(a);
    FSOUND_Stream_Close(b);
    Render(100);
  }
}

// Songs are rendered by a synthesiser or a module player: the song after a stream must be,
// frame for frame, what the song alone gives from its start.
TEST_F(QueuedVoice, ASongFollowsAStreamToTheFrame) {
  const struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {{"tiny.mod", testsupport::TinyMod(428, 32, 8)},
               {"two.mid", testsupport::TwoFluteNotes()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    FMUSIC_MODULE* song = FMUSIC_LoadSong(path.c_str());
    ASSERT_NE(song, nullptr);
    ASSERT_TRUE(FMUSIC_PlaySong(song));
    const std::vector<float> alone = Render(1500);
    FMUSIC_StopSong(song);
    Render(200);

    FSOUND_STREAM* a = Constant("a.wav", kA);
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, a);
    ASSERT_GE(zarbel::audio::QueueSong(song, channel, -1, 255), 0);
    const std::vector<float> mix = Render(2000);

    const std::vector<Span> runs = Runs(mix);
    ASSERT_GE(runs.size(), 3u);
    ASSERT_EQ(runs[1].value, kA);
    ASSERT_EQ(runs[1].length, kFrames);
    // The look-ahead delays both renders alike.
    const std::size_t delay = static_cast<std::size_t>(runs[0].length);
    const std::size_t from = 2 * (delay + kFrames);
    long differing = 0;
    for (std::size_t i = 2 * delay; i < alone.size() && from + i - 2 * delay < mix.size(); ++i) {
      if (mix[from + i - 2 * delay] != alone[i]) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(testsupport::Peak(alone), 0.01);
    FMUSIC_FreeSong(song);
    FSOUND_Stream_Close(a);
    Render(100);
  }
}

TEST_F(QueuedVoice, ACancelledQueueLetsItsVoiceGoUnheard) {
  const struct Case {
    const char* what;
    void (*cancel)(FSOUND_STREAM* a, FSOUND_STREAM* b);
    bool aPlaysOn;
  } cases[] = {
      {"the queued track stopped", [](FSOUND_STREAM*, FSOUND_STREAM* b) { FSOUND_Stream_Stop(b); },
       true},
      {"the track it follows stopped",
       [](FSOUND_STREAM* a, FSOUND_STREAM*) { FSOUND_Stream_Stop(a); }, false},
      {"stopped while paused",
       [](FSOUND_STREAM*, FSOUND_STREAM* b) {
         FSOUND_SetPaused(FSOUND_ALL, true);
         Render(50);
         FSOUND_Stream_Stop(b);
         FSOUND_SetPaused(FSOUND_ALL, false);
       },
       true},
      {"the queued track closed", [](FSOUND_STREAM*, FSOUND_STREAM* b) { FSOUND_Stream_Close(b); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FSOUND_STREAM* a = Constant("a.wav", kA);
    FSOUND_STREAM* b = Constant("b.wav", kB);
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, a);
    const int queued =
        zarbel::audio::QueueStream(b, channel, zarbel::audio::MsToFrames(300), 0, 255);
    ASSERT_GE(queued, 0);
    const std::shared_ptr<zarbel::audio::Voice> voice = b->voice;
    Render(100);
    c.cancel(a, b);
    const std::vector<Span> runs = Runs(Render(1000));
    for (const Span& run : runs) EXPECT_NE(run.value, kB) << "the cancelled track was heard";
    EXPECT_TRUE(voice->released.load());
    EXPECT_FALSE(zarbel::audio::ChannelBegun(queued));
    EXPECT_FALSE(FSOUND_IsPlaying(queued));
    if (c.aPlaysOn) {
      // 400 ms of it were left, 200 ms of them past the point.
      long heard = 0;
      for (const Span& run : runs) heard += run.value == kA ? run.length : 0;
      EXPECT_GT(heard, 17640 - 500) << "the first track played on to its end";
    }
    FSOUND_Stream_Close(a);
    FSOUND_Stream_Close(b);
    Render(100);
  }
}

TEST_F(QueuedVoice, AQueueBehindNothingPlayingIsRefused) {
  FSOUND_STREAM* a = Constant("a.wav", kA);
  FSOUND_STREAM* b = Constant("b.wav", kB);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, a);
  Render(700);  // a has ended
  EXPECT_EQ(zarbel::audio::QueueStream(b, channel, -1, 0, 255), -1);
  EXPECT_EQ(zarbel::audio::QueueStream(b, -1, -1, 0, 255), -1);
}

// A seek of the track followed past the point hands over at once.
TEST_F(QueuedVoice, ASeekPastThePointHandsOverAtOnce) {
  FSOUND_STREAM* a = Constant("a.wav", kA);
  FSOUND_STREAM* b = Constant("b.wav", kB);
  const int channel = FSOUND_Stream_Play(FSOUND_FREE, a);
  const int queued = zarbel::audio::QueueStream(b, channel, zarbel::audio::MsToFrames(300), 0, 255);
  Render(100);
  ASSERT_TRUE(FSOUND_Stream_SetTime(a, 400));
  const std::vector<Span> runs = Runs(Render(1000));
  long heardOfB = 0;
  for (const Span& run : runs) heardOfB += run.value == kB ? run.length : 0;
  EXPECT_EQ(heardOfB, kFrames);
  EXPECT_TRUE(zarbel::audio::ChannelBegun(queued));
}

}  // namespace
}  // namespace audiotest
