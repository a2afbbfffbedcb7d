// SPDX-License-Identifier: GPL-3.0-or-later
// Engine benchmarks: the cost of mixing against decoding alone, of opening items
// against FFmpeg's own probe, and of the calls the GUI makes while music plays.
#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "audio/decoder.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"

namespace {

// CPU time of the whole process, summed over its threads, so work a library hands to a thread of
// its own is counted too. Time spent waiting adds nothing.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds on the steady clock, which has no meaningful zero: only the difference of two readings
// is of use.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits for the shell command to end, and is true only if it exited with status 0. The callers
// here ignore the result: a file that could not be made shows up later, when it is opened.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A tone of `seconds` at `bitrate`, made once and kept for later runs.
std::string Mp3(const std::string& dir, const std::string& name, int seconds, int frequency,
                const char* bitrate) {
  // The name alone decides whether the file is made again, so one name must stand for one set of
  // parameters. The deck files are asked for in two benchmarks, with the same values in both.
  const std::string path = dir + "/" + name;
  if (!Exists(path)) {
    Run("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'sine=f=" + std::to_string(frequency) +
        ":d=" + std::to_string(seconds) + "' -ac 2 -b:a " + bitrate + " " + path);
  }
  return path;
}

// The count includes the entries "." and ".." and the descriptor opendir itself holds. That
// surplus is the same at each call, so two counts can be compared, though neither is the exact
// number.
int OpenFileDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// The first two are CPU seconds, the last two frames. `decoded` adds up both files, while `mixed`
// counts the frames of the single output, hence the halving of `decoded` when the result is
// printed.
struct CrossfadeRun {
  double engine, floor;
  long mixed, decoded;
};

CrossfadeRun CrossfadeOnce(const std::string& a, const std::string& b) {
  // The floor: the same two files decoded to the mixer's format, nothing mixed.
  std::vector<float> buffer(2 * 4096);
  // Opening the decoders falls inside the measured span, as opening the streams does on the
  // engine's side, so the two figures cover like work.
  double cpu = CpuSeconds();
  long decoded = 0;
  for (const std::string& path : {a, b}) {
    auto decoder = zarbel::audio::OpenFfmpeg(path);
    for (long n; (n = decoder->Read(buffer.data(), 4096)) > 0;) decoded += n;
  }
  const double floor = CpuSeconds() - cpu;

  // The engine: both decks play, a crossfade moves both volumes every 100 ms.
  zarbel::audio::UseOfflineOutput(true);
  FSOUND_Init(44100, 128, 0);
  // Read after FSOUND_Init, and again before FSOUND_Close, so that starting and ending the engine
  // are not charged to the mixing.
  cpu = CpuSeconds();
  FSOUND_STREAM* left = FSOUND_Stream_Open(a.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  FSOUND_STREAM* right = FSOUND_Stream_Open(b.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int l = FSOUND_Stream_Play(FSOUND_FREE, left);
  const int r = FSOUND_Stream_Play(FSOUND_FREE, right);
  std::vector<float> out(2 * 4410);
  long mixed = 0;
  // A step renders 4410 frames, 100 ms at 44 100 Hz, and the loop ends once both channels have
  // stopped. A sweep takes 600 steps, or 60 s of sound, then starts over: at step 300 the volume
  // is 300 * 255 / 600 = 127, so the left deck is at 128 and the right at 127.
  for (int step = 0; FSOUND_IsPlaying(l) || FSOUND_IsPlaying(r); ++step) {
    const int volume = (step % 600) * 255 / 600;
    FSOUND_SetVolume(l, 255 - volume);
    FSOUND_SetVolume(r, volume);
    mixed += static_cast<long>(zarbel::audio::RenderOffline(out.data(), 4410));
  }
  const double engine = CpuSeconds() - cpu;
  FSOUND_Close();
  // Put back only after the close, so that a later FSOUND_Init, as in CallsWhilePlaying, opens the
  // real device.
  zarbel::audio::UseOfflineOutput(false);
  return {engine, floor, mixed, decoded};
}

// Each side's best of eleven interleaved runs: the machine's other load only ever adds
// time, and half a second of CPU per run is easily disturbed.
void CrossfadeAgainstDecodeFloor(const std::string& dir) {
  const std::string a = Mp3(dir, "deck-a.mp3", 300, 440, "320k");
  const std::string b = Mp3(dir, "deck-b.mp3", 300, 550, "320k");
  // The first run counts as one of the eleven and also supplies the frame totals. The two minima
  // are taken separately, so the ratio may pair an engine time and a floor from different runs.
  CrossfadeRun best = CrossfadeOnce(a, b);
  for (int i = 1; i < 11; ++i) {
    const CrossfadeRun run = CrossfadeOnce(a, b);
    best.engine = std::min(best.engine, run.engine);
    best.floor = std::min(best.floor, run.floor);
  }
  std::printf(
      "crossfade, 2 x 5 min 320 kbps MP3: engine %.3f s CPU (%.1f s mixed), "
      "decode-only floor %.3f s CPU (%.1f s per deck): ratio %.3f (target <= 1.15)\n",
      best.engine, best.mixed / 44100.0, best.floor, best.decoded / 2 / 44100.0,
      best.engine / best.floor);
}

void OpeningItems(const std::string& dir) {
  const std::string one = Mp3(dir, "item.mp3", 180, 330, "192k");
  std::vector<std::string> paths;
  for (int i = 0; i < 1000; ++i) {
    const std::string path = dir + "/item-" + std::to_string(i) + ".mp3";
    // Copies rather than links: each item is a file of its own with its own pages in the cache.
    if (!Exists(path)) Run("cp " + one + " " + path);
    paths.push_back(path);
  }
  // Warm the page cache so both sides read from memory.
  for (const std::string& path : paths)
    FSOUND_Stream_Close(FSOUND_Stream_Open(path.c_str(), 0, 0, 0));

  double wall = WallSeconds();
  for (const std::string& path : paths) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) == 0) {
      avformat_find_stream_info(context, nullptr);
      avformat_close_input(&context);
    }
  }
  const double probe = (WallSeconds() - wall) / 1000;

  // Taken after the probe has released its contexts and before `items` grows, so the difference is
  // what the open streams hold, plus a few bytes per item for the vector of pointers.
  const std::size_t heapBefore = mallinfo2().uordblks;
  const int fdsBefore = OpenFileDescriptors();
  std::vector<FSOUND_STREAM*> items;
  wall = WallSeconds();
  for (const std::string& path : paths)
    items.push_back(FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0));
  const double open = (WallSeconds() - wall) / 1000;
  const double perItem = static_cast<double>(mallinfo2().uordblks - heapBefore) / 1000;
  std::printf(
      "opening 1000 MP3 items: %.3f ms each, FFmpeg's own probe %.3f ms: ratio %.2f "
      "(target <= 2); %.0f bytes per idle item (target <= 20 KB)\n",
      open * 1000, probe * 1000, open / probe, perItem);

  // Nine more rounds over the same paths bring the 1000 open items to 10 000, each file being open
  // ten times. They are outside the timing and the heap figure above.
  for (int round = 1; round < 10; ++round) {
    for (const std::string& path : paths)
      items.push_back(FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0));
  }
  const long failed = std::count(items.begin(), items.end(), nullptr);
  // The second descriptor count is made while the items are still open: if it equals the first,
  // idle items hold no descriptor.
  std::printf("10000 items open: %ld failed, file descriptors %d before and %d after\n", failed,
              fdsBefore, OpenFileDescriptors());
  for (FSOUND_STREAM* item : items) FSOUND_Stream_Close(item);
}

// Five minutes of noise swelling and fading, so that a VBR encoder varies its bit rate.
std::string Source(const std::string& dir) {
  const std::string path = dir + "/source.wav";
  if (!Exists(path)) {
    // The gain swings between 0.05 and 1.0, one swell about every 4.5 s (pi / 0.7). Without
    // eval=frame the filter would work out the expression once and keep that gain throughout.
    Run("ffmpeg -nostdin -y -loglevel error -f lavfi -i 'anoisesrc=d=300:c=pink:a=0.5' -af "
        "\"volume='0.05+0.95*abs(sin(t*0.7))':eval=frame\" -ac 2 -ar 44100 " +
        path);
  }
  return path;
}

// Takes a copy, so the caller's samples keep their order. With an even count it gives the upper of
// the two middle values: index 100 of 200. The samples must not be empty.
double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The cost of opening one item of each format, from the page cache, with the length
// the probe finds. Each of 200 opens is timed alone: the least is what opening costs
// when no other process takes the core; the median shows the machine's load on top.
void OpeningEachFormat(const std::string& dir) {
  const std::string source = Source(dir);
  const std::string ffmpeg = "ffmpeg -nostdin -y -loglevel error -i " + source + " ";
  // Each command stops short of its output path, which is appended when the file is made; ffmpeg
  // and lame both accept it last. For ffmpeg the file's extension selects the container, and the
  // encoder too where none is named.
  const struct {
    const char* name;
    const char* file;
    std::string command;
  } formats[] = {
      {"WAV", "f.wav", ffmpeg},
      {"AIFF", "f.aiff", ffmpeg},
      {"FLAC", "f.flac", ffmpeg},
      {"Ogg Vorbis", "f.ogg", ffmpeg + "-c:a libvorbis -q:a 5"},
      {"Opus", "f.opus", ffmpeg + "-b:a 128k"},
      {"AAC (M4A)", "f.m4a", ffmpeg + "-b:a 192k"},
      {"WMA", "f.wma", ffmpeg + "-b:a 192k"},
      {"MP3 CBR, Info header", "cbr.mp3", "lame --quiet -b 192 " + source},
      {"MP3 CBR, no header", "cbr-bare.mp3", "lame --quiet -t -b 192 " + source},
      {"MP3 VBR, Xing header", "vbr.mp3", "lame --quiet -V 2 " + source},
      {"MP3 VBR, no header", "vbr-bare.mp3", "lame --quiet -t -V 2 " + source},
  };
  std::printf(
      "opening one 5 min item, least and median of 200 (target <= 2 ms; headerless VBR MP3 <= 5 "
      "ms):\n");
  for (const auto& format : formats) {
    const std::string path = dir + "/" + format.file;
    if (!Exists(path)) Run(format.command + " " + path);
    // An untimed open first: it reports a format that could not be made or read and skips it, and
    // it gets the length, since the timed opens below close their stream at once.
    FSOUND_STREAM* item = FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
    if (!item) {
      std::printf("  %-22s could not be opened\n", format.name);
      continue;
    }
    const int lengthMs = FSOUND_Stream_GetLengthMs(item);
    FSOUND_Stream_Close(item);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
      const double wall = WallSeconds();
      // The time includes closing the stream again.
      FSOUND_Stream_Close(FSOUND_Stream_Open(path.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0));
      times.push_back(WallSeconds() - wall);
    }
    std::printf("  %-22s %6.3f ms  (median %6.3f ms)  length %d ms\n", format.name,
                *std::min_element(times.begin(), times.end()) * 1000, Median(times) * 1000,
                lengthMs);
  }
}

// Sorts the caller's samples in place and turns seconds into microseconds. Of 20 000 samples it
// takes index 19 800, leaving 199 at or above it. The samples must not be empty.
double P99Microseconds(std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() * 99 / 100] * 1e6;
}

void CallsWhilePlaying(const std::string& dir) {
  const std::string a = Mp3(dir, "deck-a.mp3", 300, 440, "320k");
  const std::string b = Mp3(dir, "deck-b.mp3", 300, 550, "320k");
  if (!FSOUND_Init(44100, 128, 0)) {
    std::printf("no output device\n");
    return;
  }
  FSOUND_STREAM* left = FSOUND_Stream_Open(a.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  FSOUND_STREAM* right = FSOUND_Stream_Open(b.c_str(), FSOUND_NORMAL_2D_ACCURATE, 0, 0);
  const int l = FSOUND_Stream_Play(FSOUND_FREE, left);
  FSOUND_Stream_Play(FSOUND_FREE, right);
  std::vector<double> time, playing, volume;
  const auto Clock = [] { return std::chrono::steady_clock::now(); };
  // Each clock reading ends one call's span and starts the next. The volatile results keep the
  // compiler from dropping the reads. The 1 ms pause every 20 rounds spreads the calls over at
  // least a second of playback, well short of the 300 s files' end.
  for (int i = 0; i < 20000; ++i) {
    auto t0 = Clock();
    volatile int position = FSOUND_Stream_GetTime(left);
    auto t1 = Clock();
    volatile bool on = FSOUND_IsPlaying(l);
    auto t2 = Clock();
    FSOUND_SetVolume(l, i % 256);
    auto t3 = Clock();
    (void)position;
    (void)on;
    time.push_back(std::chrono::duration<double>(t1 - t0).count());
    playing.push_back(std::chrono::duration<double>(t2 - t1).count());
    volume.push_back(std::chrono::duration<double>(t3 - t2).count());
    if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The position printed last shows how far the left stream had really played meanwhile.
  std::printf(
      "while two streams play (p99, target <= 50 us): GetTime %.2f us, IsPlaying %.2f us, "
      "SetVolume %.2f us; position after the run %d ms\n",
      P99Microseconds(time), P99Microseconds(playing), P99Microseconds(volume),
      FSOUND_Stream_GetTime(left));
  FSOUND_Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp/zarbel-bench";
  Run("mkdir -p " + dir);
  // Keeps FFmpeg's own messages out of the printed results.
  av_log_set_level(AV_LOG_QUIET);
  const std::string only = argc > 2 ? argv[2] : "";  // crossfade, open, formats or calls
  // With no second argument all four benchmarks run. "open" also runs the per-format one, which
  // "formats" runs alone; an unknown name runs none.
  if (only.empty() || only == "crossfade") CrossfadeAgainstDecodeFloor(dir);
  if (only.empty() || only == "open") OpeningItems(dir);
  if (only.empty() || only == "open" || only == "formats") OpeningEachFormat(dir);
  if (only.empty() || only == "calls") CallsWhilePlaying(dir);
  return 0;
}
