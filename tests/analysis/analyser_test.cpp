// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring items through the player's decoders, and the worker that keeps the
// measurements in its cache file across runs.
#include "analysis/analyser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "analysis/analysis_worker.h"
#include "analysis/loudness_cache.h"
#include "rules/loudness/waveform.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using namespace analysis;
using namespace testsupport;

namespace {

// A sine of `rmsDb` dBFS RMS on both sides, between silences.
ToneSpec Tone(double rmsDb, double lead, double body, double trail) {
  ToneSpec spec;
  // A sine's RMS is its peak divided by the square root of 2, so -6 dB gives 0.501 * 1.414 =
  // 0.709, a peak of -2.99 dBFS.
  spec.amplitude = std::pow(10.0, rmsDb / 20) * std::sqrt(2.0);
  spec.seconds = body;
  spec.leadSilence = lead;
  spec.trailSilence = trail;
  return spec;
}

std::optional<Loudness> Measure(const std::string& path) {
  // Never set, so a missing result means that the measuring failed, not that it was cancelled.
  const std::atomic<bool> cancel{false};
  return MeasureItem({path, "", 0}, cancel);
}

class Analyser : public ::testing::Test {
 protected:
  TempDir dir_;
};

// One chord held for 2 s, then decaying at 15 dB/s for 6 s, mastered at three levels: its
// first and last sound fall at the same frames within 20 ms, as far under its own loudness
// at each level (a floor of absolute level once cut the quiet master's decay 20 dB early).
// A module's trailing silence is measured as a file's is.
TEST_F(Analyser, SoundIsJudgedAgainstTheTracksOwnLoudness) {
  std::vector<Loudness> found;
  for (double gainDb : {0.0, -13.0, -26.0}) {
    SCOPED_TRACE(gainDb);
    const std::string path = dir_.File("chord" + std::to_string(found.size()) + ".wav");
    const std::string a = std::to_string(0.4 * std::pow(10.0, gainDb / 20));
    // 220, 277 and 330 Hz; at 15 dB/s the level falls by a factor 10^(-0.75) each second.
    const std::string wave = a + "*(sin(2*PI*220*t)+sin(2*PI*277*t)+sin(2*PI*330*t))/3" +
                             "*if(lt(t\\,2)\\,1\\,pow(10\\,-0.75*(t-2)))*gte(t\\,0.5)";
    ASSERT_TRUE(RunQuiet("ffmpeg -nostdin -y -hide_banner -loglevel error -f lavfi -i " +
                         ShellQuote("aevalsrc=" + wave + "|" + wave + ":s=44100:d=8.5") +
                         " -c:a pcm_f32le " + ShellQuote(path)));
    const std::optional<Loudness> l = Measure(path);
    ASSERT_TRUE(l);
    ASSERT_FALSE(l->silent);
    found.push_back(*l);
  }
  EXPECT_NEAR(found[0].loudnessLufs - found[2].loudnessLufs, 26, 0.3);
  EXPECT_NEAR(found[0].loudnessLufs, -14, 2);
  for (const Loudness& l : found) {
    EXPECT_NEAR(l.FirstSoundMs(), 500, 20);
    EXPECT_NEAR(l.LastSoundMs(), found[0].LastSoundMs(), 20);
  }
  // About 40 LU under a chord held at its loudness: some 2.5 s into the decay.
  EXPECT_NEAR(found[0].LastSoundMs(), 5100, 500);

  ASSERT_TRUE(WriteBytes(dir_.File("ends.mod"), TinyMod(428, 32, 16, 8)));
  const std::optional<Loudness> mod = Measure(dir_.File("ends.mod"));
  ASSERT_TRUE(mod);
  EXPECT_NEAR(mod->LastSoundMs(), 960, 60);
}

TEST_F(Analyser, LevelPeakAndSoundPositionsOfFilesSongsAndCdTracks) {
  struct Case {
    std::string name;
    ToneSpec tone;
    double peakDb;
    long first, last;  // ms
  } cases[] = {
      {"loud.wav", Tone(-6, 0, 3, 6), -2.99, 0, 3000},
      {"quiet.wav", Tone(-30, 2, 3, 0), -26.99, 2000, 5000},
      {"quiet.mp3", Tone(-30, 2, 3, 1), -26.99, 2000, 5000},
      {"quiet.flac", Tone(-30, 0.5, 3, 0.5), -26.99, 500, 3500},
  };
  double loud = 0, quiet = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToneSpec spec = c.tone;
    if (c.name.find(".mp3") != std::string::npos) spec.extraArgs = "-b:a 320k";
    ASSERT_TRUE(MakeTone(dir_.File(c.name), spec));
    const std::optional<Loudness> l = Measure(dir_.File(c.name));
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->silent);
    EXPECT_FALSE(l->fromTag);
    EXPECT_NEAR(l->peakDbfs, c.peakDb, 0.2);
    EXPECT_NEAR(l->FirstSoundMs(), c.first, 20);
    EXPECT_NEAR(l->LastSoundMs(), c.last, 20);
    (c.name == "loud.wav" ? loud : quiet) = l->loudnessLufs;
  }
  EXPECT_NEAR(loud - quiet, 24, 0.2);
  // A 440 Hz sine: K-weighting leaves it almost as it is; two sides add 3 dB.
  EXPECT_NEAR(loud, -6 + 3 - 0.7, 0.5);

  // A MIDI file through the synthesiser: notes from 0 to 0.5 s and 2 to 2.5 s.
  ASSERT_TRUE(WriteBytes(dir_.File("two.mid"), TwoFluteNotes()));
  const std::optional<Loudness> midi = Measure(dir_.File("two.mid"));
  ASSERT_TRUE(midi);
  EXPECT_LT(midi->FirstSoundMs(), 50);
  EXPECT_GT(midi->LastSoundMs(), 2500);
  EXPECT_LT(midi->LastSoundMs(), 4000);
  EXPECT_GT(midi->loudnessLufs, -60);

  // A tracker module: one note for 16 rows of 120 ms.
  ASSERT_TRUE(WriteBytes(dir_.File("tiny.mod"), TinyMod(428, 32, 16)));
  const std::optional<Loudness> mod = Measure(dir_.File("tiny.mod"));
  ASSERT_TRUE(mod);
  EXPECT_LT(mod->FirstSoundMs(), 30);
  EXPECT_NEAR(mod->LastSoundMs(), 1920, 150);

  // Track 2 of a disc image: 1 s of silence, then 2 s of tone.
  Bytes disc = CdTone(1, 440, 0.25);  // track 1
  for (const Bytes& part : {CdTone(1, 440, 0), CdTone(2, 440, 0.25)}) {
    disc.insert(disc.end(), part.begin(), part.end());
  }
  ASSERT_TRUE(WriteBytes(dir_.File("disc.bin"), disc));
  ASSERT_TRUE(WriteText(dir_.File("disc.cue"),
                        "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"));
  const std::atomic<bool> cancel{false};
  const std::optional<Loudness> cd =
      MeasureItem({"D:\\Track02.cda", dir_.File("disc.cue"), 2}, cancel);
  ASSERT_TRUE(cd);
  EXPECT_NEAR(cd->FirstSoundMs(), 1000, 20);
  EXPECT_NEAR(cd->LastSoundMs(), 3000, 20);
  EXPECT_NEAR(cd->peakDbfs, 20 * std::log10(0.25), 0.2);
}

TEST_F(Analyser, SilenceBadFilesAndReplayGainTags) {
  ToneSpec silence = Tone(-30, 0, 1, 0);
  silence.amplitude = 0;
  ASSERT_TRUE(MakeTone(dir_.File("silence.wav"), silence));
  const std::optional<Loudness> s = Measure(dir_.File("silence.wav"));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->silent);

  ToneSpec hiss = Tone(-65, 0, 1, 0);  // under -60 dBFS throughout: no sound
  ASSERT_TRUE(MakeTone(dir_.File("hiss.wav"), hiss));
  ASSERT_TRUE(Measure(dir_.File("hiss.wav")));
  EXPECT_TRUE(Measure(dir_.File("hiss.wav"))->silent);

  ASSERT_TRUE(WriteText(dir_.File("bad.mp3"), "this is not audio\n"));
  EXPECT_FALSE(Measure(dir_.File("bad.mp3")));
  EXPECT_FALSE(Measure(dir_.File("missing.wav")));
  EXPECT_FALSE(Measure(dir_.path()));  // a folder
  ASSERT_TRUE(WriteBytes(dir_.File("cut.mid"), Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}));
  EXPECT_FALSE(Measure(dir_.File("cut.mid")));

  // A tagged gain is used for the level; the sound positions are measured all the same.
  ToneSpec tagged = Tone(-30, 1, 2, 0);
  tagged.extraArgs =
      "-metadata REPLAYGAIN_TRACK_GAIN='-3.50 dB' -metadata REPLAYGAIN_TRACK_PEAK=0.5";
  ASSERT_TRUE(MakeTone(dir_.File("tagged.flac"), tagged));
  const std::optional<Loudness> t = Measure(dir_.File("tagged.flac"));
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->fromTag);
  EXPECT_NEAR(t->loudnessLufs, -14.5, 1e-9);
  EXPECT_NEAR(t->peakDbfs, 20 * std::log10(0.5), 1e-6);
  EXPECT_NEAR(t->FirstSoundMs(), 1000, 20);
  tagged.extraArgs = "-metadata REPLAYGAIN_TRACK_GAIN=loud";  // unreadable: measured instead
  ASSERT_TRUE(MakeTone(dir_.File("badtag.flac"), tagged));
  EXPECT_FALSE(Measure(dir_.File("badtag.flac"))->fromTag);
}

// Collects a worker's results.
class Results {
 public:
  // The callback keeps a pointer to this object, so a Results must outlive the worker it is given
  // to.
  AnalysisWorker::Deliver Sink() {
    return [this](MeasureResult r) {
      std::lock_guard<std::mutex> lock(mutex_);
      results_.push_back(std::move(r));
      arrived_.notify_all();
    };
  }
  std::vector<MeasureResult> WaitFor(std::size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also covers results that came before the wait. After 60 s whatever has arrived
    // is returned, so a stuck worker shows up as a wrong count instead of a hang.
    arrived_.wait_for(lock, std::chrono::seconds(60), [&] { return results_.size() >= n; });
    return results_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<MeasureResult> results_;
};

// A file that cannot be opened reads as an empty string, which then fails the header checks.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Analyser, CacheSurvivesARestartAndACorruptOneIsRebuilt) {
  const std::string cacheFile = dir_.File("cache/zarbel/loudness");  // folders made on save
  const std::string a = dir_.File("a.wav"), b = dir_.File("b.wav"), bad = dir_.File("bad.wav");
  ASSERT_TRUE(MakeTone(a, Tone(-20, 0.5, 1, 0)));
  ASSERT_TRUE(MakeTone(b, Tone(-10, 0, 1, 0.5)));
  ASSERT_TRUE(WriteText(bad, "not audio"));
  auto run = [&](std::vector<std::string> paths, unsigned long* measured) {
    Results results;
    std::vector<MeasureResult> got;
    {
      AnalysisWorker worker(cacheFile, results.Sink());
      for (const std::string& p : paths) worker.Add({p, "", 0});
      got = results.WaitFor(paths.size());
      *measured = worker.Measured();
    }
    EXPECT_EQ(got.size(), paths.size());
    return got;
  };

  unsigned long measured = 0;
  std::vector<MeasureResult> first = run({a, b, bad}, &measured);
  EXPECT_EQ(measured, 3u);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].path, a);  // in the order asked
  EXPECT_FALSE(first[0].fromCache);
  ASSERT_TRUE(first[0].loudness && first[1].loudness);
  EXPECT_FALSE(first[2].loudness);
  EXPECT_EQ(ReadAll(cacheFile).rfind(kCacheHeader, 0), 0u);

  // A second run answers from the file; the bad one is tried again.
  std::vector<MeasureResult> second = run({a, b, bad}, &measured);
  EXPECT_EQ(measured, 1u);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_TRUE(second[0].fromCache && second[1].fromCache);
  EXPECT_EQ(second[0].loudness->firstSoundFrame, first[0].loudness->firstSoundFrame);
  EXPECT_NEAR(second[1].loudness->loudnessLufs, first[1].loudness->loudnessLufs, 0.01);

  // A changed file is measured again.
  ASSERT_TRUE(MakeTone(b, Tone(-30, 0, 1, 0.5)));
  timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, b.c_str(), times, 0), 0);
  std::vector<MeasureResult> third = run({b}, &measured);
  EXPECT_EQ(measured, 1u);
  EXPECT_NEAR(third[0].loudness->loudnessLufs, first[1].loudness->loudnessLufs - 20, 0.3);

  // Corrupt caches: ignored without a crash, measured again, written anew.
  const std::string corrupt[] = {
      std::string("\0\xff\x13garbage\n", 11) + std::string(5000, '\x01'),
      std::string(kCacheHeader) + "\n1\t2\t3\n\xff\xfe\n" + std::string(70000, 'x'),
      std::string(kCacheHeader) + "\n",
      "",
  };
  for (const std::string& text : corrupt) {
    SCOPED_TRACE(text.size());
    ASSERT_TRUE(WriteText(cacheFile, text));
    std::vector<MeasureResult> again = run({a}, &measured);
    EXPECT_EQ(measured, 1u);
    ASSERT_TRUE(again[0].loudness);
    EXPECT_EQ(ReadAll(cacheFile).rfind(kCacheHeader, 0), 0u);
    run({a}, &measured);
    EXPECT_EQ(measured, 0u) << "the rebuilt file is used";
  }
  // A file of the former version: read, and each entry measured once more (for its outro),
  // then kept in the current form.
  const std::optional<CacheKey> keyA = CacheKeyOf({a, "", 0});
  ASSERT_TRUE(keyA);
  ASSERT_TRUE(WriteText(cacheFile, "zarbel loudness 1\n" + std::to_string(keyA->size) + "\t" +
                                       std::to_string(keyA->mtimeNs) +
                                       "\t-3300\t-100\t0\t1500\t-\t" + a + "\n"));
  {
    LoudnessCache old(cacheFile);
    ASSERT_EQ(old.Load(), 1u);
    EXPECT_NEAR(old.Find(*keyA)->loudnessLufs, -33, 1e-9) << "its level serves at once";
    EXPECT_FALSE(old.Find(*keyA)->current);
  }
  std::vector<MeasureResult> remeasured = run({a}, &measured);
  EXPECT_EQ(measured, 1u);
  ASSERT_TRUE(remeasured[0].loudness);
  EXPECT_TRUE(remeasured[0].loudness->current);
  EXPECT_NEAR(remeasured[0].loudness->loudnessLufs, first[0].loudness->loudnessLufs, 0.01);
  EXPECT_EQ(ReadAll(cacheFile).rfind(kCacheHeader, 0), 0u);
  run({a}, &measured);
  EXPECT_EQ(measured, 0u);

  // A cache folder that cannot be made: measurements still arrive.
  ASSERT_TRUE(WriteText(dir_.File("file"), "x"));
  Results results;
  {
    AnalysisWorker worker(dir_.File("file/zarbel/loudness"), results.Sink());
    worker.Add({a, "", 0});
    EXPECT_TRUE(results.WaitFor(1).at(0).loudness);
  }
}

// Several threads at the lowest priority share one queue and one cache file: every item
// is answered once, from a thread that yields to everything else, and a restart finds
// every measurement in the file.
TEST_F(Analyser, SeveralLowPriorityThreadsMeasureEachItemOnceIntoOneCache) {
  const std::string cacheFile = dir_.File("loudness");
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(dir_.File("t" + std::to_string(i) + ".wav"));
    ASSERT_TRUE(MakeTone(paths.back(), Tone(-10 - i, 0, 0.5, 0)));
  }
  std::mutex mutex;
  std::set<std::thread::id> threads;
  bool lowest = true;
  Results results;
  const AnalysisWorker::Deliver sink = results.Sink();
  {
    AnalysisWorker worker(
        cacheFile,
        [&](MeasureResult result) {
          {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            lowest = lowest &&
                     (sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, 0) == 19);
          }
          sink(std::move(result));
        },
        AnalysisWorker::Lane::Background, 3);
    EXPECT_EQ(worker.Threads(), 3);
    for (const std::string& path : paths) worker.Add({path, "", 0});
    const std::vector<MeasureResult> got = results.WaitFor(paths.size());
    ASSERT_EQ(got.size(), paths.size());
    std::set<std::string> answered;
    for (const MeasureResult& result : got) {
      EXPECT_TRUE(result.loudness) << result.path;
      answered.insert(result.path);
    }
    EXPECT_EQ(answered.size(), paths.size());
    EXPECT_EQ(worker.Measured(), paths.size());
  }
  EXPECT_TRUE(lowest);
  EXPECT_LE(threads.size(), 3u);
  LoudnessCache cache(cacheFile);
  EXPECT_EQ(cache.Load(), paths.size());
  std::string text;
  {
    std::ifstream in(cacheFile);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);  // the header, a line each
}

// One thread is left to playback and the window: two processors get one measuring
// thread, and many processors no more than a few.
TEST(AnalysisThreads, FewerThanTheProcessors) {
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {64, 4}};
  for (const auto& [cores, threads] : cases) {
    EXPECT_EQ(AnalysisWorker::ThreadsFor(cores), threads) << cores;
  }
}

}  // namespace

namespace {

// The overview comes with the measurement: one point per window up to its limit, each the
// loudest of its stretch, silence at the floor. A long track's is cut to the limit, with
// its silences where they are.
TEST_F(Analyser, TheMeasurementCarriesTheTracksOverview) {
  const std::string shortPath = dir_.File("short.wav");
  ASSERT_TRUE(MakeTone(shortPath, Tone(-20, 0.5, 1, 0.5)));
  const std::optional<Loudness> s = Measure(shortPath);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->waveform.size(), 200u);  // 2 s of 10 ms windows
  EXPECT_EQ(s->waveform[10], 0);
  EXPECT_EQ(s->waveform[190], 0);
  // -20 dBFS RMS on a scale of -60..0 in 63 steps.
  EXPECT_NEAR(s->waveform[100], 42, 1);

  const std::string longPath = dir_.File("long.wav");
  ASSERT_TRUE(MakeTone(longPath, Tone(-6, 10, 20, 10)));
  const std::optional<Loudness> l = Measure(longPath);
  ASSERT_TRUE(l);
  ASSERT_EQ(l->waveform.size(), kWaveformPoints);
  EXPECT_EQ(l->waveform[kWaveformPoints / 8], 0);
  EXPECT_NEAR(l->waveform[kWaveformPoints / 2], 57, 1);
  EXPECT_EQ(l->waveform[kWaveformPoints * 7 / 8], 0);
}

}  // namespace
