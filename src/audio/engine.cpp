// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/engine.h"

#include <algorithm>
#include <chrono>

#include "audio/layer.h"
#include "audio/output_device.h"

namespace zarbel::audio {

namespace {
// Handles carry a generation beside the channel number, so the handle of a
// channel that has since been given to another voice is refused.
constexpr int kGenerationShift = 8;
static_assert(kChannelCount <= (1 << kGenerationShift));
// 22 bits of generation above 8 of channel stay below 2^30, so a handle is never negative and
// cannot equal FSOUND_FREE or FSOUND_ALL.
constexpr std::uint32_t kGenerationMask = (1u << 22) - 1;

// Channel 5 at generation 3 gives 3 * 256 + 5 = 773; Live splits it again.
int HandleOf(int index, std::uint32_t generation) {
  return static_cast<int>((generation << kGenerationShift) | static_cast<std::uint32_t>(index));
}

float GainOf(int volume) { return static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f; }

// One callback's worth of mixing: the largest power of two within an eighth of the
// asked-for buffer (256 frames, 6 ms, for the program's 40 ms: a late wake-up of the
// output thread finds most of the buffer still queued), so positions move in steps of at
// most 23 ms.
int PeriodFrames(int bufferMs) {
  const long wanted = static_cast<long>(bufferMs) * kMixRate / 1000 / 8;
  // 256 is the floor however short the buffer. A wanted of 700 gives 512: one doubling fits, and
  // 1024 would exceed it.
  int period = 256;
  while (period < 1024 && period * 2 <= wanted) period *= 2;
  return period;
}

// Commands kept back while the mixer's queue is full; past this the device is gone
// for good and further commands are refused.
constexpr std::size_t kOverflowLimit = 65536;
// The level stage never raises an item by more than this (+36 dB).
constexpr float kMaxLevel = 63.0f;

// The largest slice an offline render mixes at once; each waits for the decoders.
constexpr std::size_t kOfflineSlice = 8192;
// An offline render that waits longer than this for a decoder mixes what is there.
constexpr auto kOfflineWaitLimit = std::chrono::seconds(10);
}  // namespace

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::~Engine() { Close(); }

bool Engine::Init() {
  if (failNextInit) {
    failNextInit = false;
    return false;
  }
  if (Running()) return true;
  mixer_ = std::make_unique<Mixer>(&decoderWake_);
  mixer_->AttachTaps(taps_.data(), taps_.size());
  worker_ = std::make_unique<DecoderWorker>(decoderWake_,
                                            [mixer = mixer_.get()] { return mixer->Resting(); });
  if (offline) return true;
  OutputDevice::Prepare(bufferMs);
  if (openInBackground) {
    keeper_ = std::make_unique<OutputKeeper>(
        [mixer = mixer_.get(), period = PeriodFrames(bufferMs), device = outputDevice] {
          return std::unique_ptr<OutputPort>(OutputDevice::Open(*mixer, period, device));
        },
        *mixer_);
    return true;
  }
  std::unique_ptr<OutputDevice> device =
      OutputDevice::Open(*mixer_, PeriodFrames(bufferMs), outputDevice);
  if (!device) {
    worker_.reset();
    mixer_.reset();
    return false;
  }
  keeper_ = std::make_unique<OutputKeeper>(std::move(device), *mixer_);
  return true;
}

void Engine::Close() {
  keeper_.reset();  // the callback has run for the last time
  worker_.reset();  // the decoder thread has finished
  if (mixer_) mixer_->ReleaseAll();
  for (Slot& slot : slots_) slot = Slot{};
  retired_.clear();
  overflow_.clear();
  for (const FSOUND_STREAM* stream : streams_) delete stream;
  for (const FMUSIC_MODULE* song : songs_) delete song;
  streams_.clear();
  songs_.clear();
  mixer_.reset();
  streamBufferMs = 2000;
  bufferMs = kDefaultBufferMs;
}

Engine::Slot* Engine::Live(int handle) {
  return const_cast<Slot*>(static_cast<const Engine*>(this)->Live(handle));
}

// Resolves a handle to its slot, or null when the engine is down or the channel has gone to
// another voice. A stopped or ended voice still resolves until its channel is reused, so callers
// that need a playing one must also check stopped and released.
const Engine::Slot* Engine::Live(int handle) const {
  if (handle < 0 || !Running()) return nullptr;
  const int index = handle & ((1 << kGenerationShift) - 1);
  if (index >= kChannelCount) return nullptr;
  const Slot& slot = slots_[index];
  const auto generation = static_cast<std::uint32_t>(handle) >> kGenerationShift;
  if (!slot.voice || slot.generation != generation) return nullptr;
  return &slot;
}

LevelReading Engine::TakeLevel(int handle) {
  if (!IsPlaying(handle)) return {};
  return mixer_->TakeChannelLevel(handle & ((1 << kGenerationShift) - 1));
}

// True means accepted, perhaps only into overflow_; after false, Launch and Seek leave the slot as
// it was.
bool Engine::Post(const MixCommand& command) {
  if (offline) {
    // The GUI thread is the mixing thread: apply at once.
    const bool posted = mixer_->Post(command);
    mixer_->ApplyCommands();
    return posted;
  }
  // The queue drains every device period; it fills only when the device stalls. What
  // does not fit waits here and goes first at the next post.
  while (!overflow_.empty() && mixer_->Post(overflow_.front())) overflow_.pop_front();
  // The new command may go straight to the queue only once nothing older waits, which keeps
  // commands in order.
  if (overflow_.empty() && mixer_->Post(command)) return true;
  if (overflow_.size() >= kOverflowLimit) return false;
  overflow_.push_back(command);
  return true;
}

// Sweeps out voices the mixer has released, then keeps the given one alive until it is released
// too. Null just sweeps.
void Engine::Retire(std::shared_ptr<Voice> voice) {
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                [](const std::shared_ptr<Voice>& v) {
                                  return v->released.load(std::memory_order_acquire);
                                }),
                 retired_.end());
  if (voice) retired_.push_back(std::move(voice));
}

std::vector<std::string> Engine::OutputDevices() const {
  if (keeper_) return keeper_->Devices();
  return {"default"};
}

void Engine::ChooseOutputDevice(const std::string& name) {
  // Stored as empty, which ChosenOutputDevice turns back into "default". Without a keeper the name
  // waits for the next Init.
  outputDevice = name == "default" ? std::string() : name;
  if (keeper_) keeper_->Choose(outputDevice);
}

int Engine::Start(const DecoderFactory& open, long startMs, int volume,
                  std::shared_ptr<Voice>* started) {
  return Launch({MixCommand::Start}, open, MsToFrames(startMs), volume, started);
}

int Engine::Queue(const DecoderFactory& open, int64_t startFrame, int volume, int after,
                  int64_t atFrame, std::shared_ptr<Voice>* queued) {
  if (!IsPlaying(after)) return -1;
  MixCommand command{MixCommand::Queue};
  command.after = after & ((1 << kGenerationShift) - 1);
  command.atFrame = atFrame < 0 ? -1 : atFrame;
  return Launch(command, open, startFrame, volume, queued);
}

bool Engine::Begun(int handle) const {
  const Slot* slot = Live(handle);
  return slot && !slot->voice->queued.load(std::memory_order_acquire);
}

int Engine::Launch(MixCommand command, const DecoderFactory& open, int64_t startFrame, int volume,
                   std::shared_ptr<Voice>* started) {
  if (!Running()) return -1;
  int index = -1;
  for (int i = 0; i < kChannelCount && index < 0; ++i) {
    const Slot& slot = slots_[i];
    if (!slot.voice || slot.voice->released.load(std::memory_order_acquire)) index = i;
  }
  if (index < 0) return -1;
  const std::size_t ringFrames =
      static_cast<std::size_t>(std::max(streamBufferMs, 500) + 250) * kMixRate / 1000;
  auto voice = std::make_shared<Voice>(open, std::max<int64_t>(0, startFrame), ringFrames, nullptr);
  voice->queued.store(command.kind == MixCommand::Queue, std::memory_order_relaxed);
  command.channel = index;
  command.voice = voice.get();
  command.gain = GainOf(volume);
  if (!Post(command)) return -1;
  Slot& slot = slots_[index];
  slot.voice = voice;
  slot.generation = (slot.generation + 1) & kGenerationMask;
  slot.stopped = false;
  slot.paused = false;
  slot.volume = std::clamp(volume, 0, 255);
  worker_->Add(voice);
  if (keeper_) keeper_->Need();
  if (started) *started = voice;
  Retire(nullptr);
  return HandleOf(index, slot.generation);
}

std::shared_ptr<Voice> Engine::Seek(int handle, long ms) {
  Slot* slot = Live(handle);
  if (!slot || slot->stopped || slot->voice->released.load(std::memory_order_acquire))
    return nullptr;
  std::shared_ptr<Voice> old = slot->voice;
  auto voice =
      std::make_shared<Voice>(old->open, MsToFrames(std::max(0L, ms)), old->ring.Capacity(), old);
  if (!Post({MixCommand::Replace, handle & ((1 << kGenerationShift) - 1), voice.get(), 0})) {
    return nullptr;
  }
  // The new voice reaches the decoder thread before the old one is let go, so
  // the decoder moves over instead of being closed and opened again.
  worker_->Add(voice);
  old->abandoned.store(true, std::memory_order_release);
  Retire(std::move(old));
  slot->voice = voice;
  return voice;
}

bool Engine::Stop(int handle) {
  Slot* slot = Live(handle);
  if (!slot || slot->stopped) return false;
  slot->stopped = true;
  slot->voice->abandoned.store(true, std::memory_order_release);
  worker_->Wake();                                                         // closes the decoder now
  if (slot->voice->released.load(std::memory_order_acquire)) return true;  // ended already
  const bool posted = Post({MixCommand::Stop, handle & ((1 << kGenerationShift) - 1), nullptr, 0});
  // A paused voice's output may be closed: it opens to let the voice go.
  if (slot->paused && keeper_) keeper_->Need();
  return posted;
}

bool Engine::SetVolume(int handle, int volume) {
  if (!IsPlaying(handle)) return false;
  Live(handle)->volume = std::clamp(volume, 0, 255);
  return Post(
      {MixCommand::Volume, handle & ((1 << kGenerationShift) - 1), nullptr, GainOf(volume)});
}

bool Engine::SetPaused(int handle, bool paused) {
  if (handle == FSOUND_ALL) {
    if (!Running()) return false;
    for (int i = 0; i < kChannelCount; ++i) {
      const int each = HandleOf(i, slots_[i].generation);
      if (IsPlaying(each)) SetPaused(each, paused);
    }
    return true;
  }
  if (!IsPlaying(handle)) return false;
  Slot* slot = Live(handle);
  if (slot->paused == paused) return true;
  slot->paused = paused;
  const int index = handle & ((1 << kGenerationShift) - 1);
  const bool posted = Post({paused ? MixCommand::Pause : MixCommand::Resume, index, nullptr, 0});
  // The output closes while every voice is paused; a resume opens it again.
  if (!paused && keeper_) keeper_->Need();
  if (!paused) worker_->Wake();
  return posted;
}

int Engine::GetVolume(int handle) const { return IsPlaying(handle) ? Live(handle)->volume : -1; }

bool Engine::GetPaused(int handle) const {
  const Slot* slot = Live(handle);
  return slot && slot->paused && IsPlaying(handle);
}

bool Engine::SetLevel(int handle, float level) {
  // Written as a negation so that NaN is refused along with negative levels.
  if (!IsPlaying(handle) || !(level >= 0)) return false;
  level = std::min(level, kMaxLevel);
  return Post({MixCommand::Level, handle & ((1 << kGenerationShift) - 1), nullptr, level});
}

bool Engine::AwaitLevel(int handle, int ms) {
  if (!IsPlaying(handle) || ms <= 0) return false;
  MixCommand command{MixCommand::AwaitLevel, handle & ((1 << kGenerationShift) - 1), nullptr, 0};
  command.frames = static_cast<int>(static_cast<long>(ms) * kMixRate / 1000);
  return Post(command);
}

// A queued voice counts before it is heard. One that ran out by itself shows only through
// released, as nothing sets stopped for it.
bool Engine::IsPlaying(int handle) const {
  const Slot* slot = Live(handle);
  return slot && !slot->stopped && !slot->voice->released.load(std::memory_order_acquire);
}

void Engine::SetMasterVolume(int volume) {
  // Goes straight to the mixer, past the command queue; without a mixer the volume is not kept for
  // later.
  if (Running()) mixer_->SetMasterGain(GainOf(volume));
}

long Engine::TimeMs(const Voice& voice) {
  const int64_t frames = voice.framesPlayed.load(std::memory_order_acquire);
  return FramesToMs(voice.startFrame + frames);
}

long Engine::QuietMs(const Voice& voice) {
  const int64_t last = voice.lastSoundFrame.load(std::memory_order_acquire);
  const long now = TimeMs(voice);
  const long heard = FramesToMs(voice.startFrame + std::max<int64_t>(0, last));
  return std::max(0L, now - heard);
}

// Renders in slices, waiting before each for the decoders to fill the rings. out must hold 2 *
// frames floats. 20000 frames go as 8192, 8192 and 3616; after a timeout the slice is still mixed
// and counted.
std::size_t Engine::RenderOffline(float* out, std::size_t frames) {
  if (!offline || !Running()) return 0;
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t n = std::min(kOfflineSlice, frames - done);
    mixer_->ApplyCommands();
    worker_->Wake();
    const auto deadline = std::chrono::steady_clock::now() + kOfflineWaitLimit;
    for (;;) {
      // Taken before the rings are checked, so a pass that ends between the check and the wait is
      // not missed.
      const unsigned long passes = worker_->Passes();
      bool ready = true;
      mixer_->ForEachVoice([&](const Voice& v) {
        // These may never gather a full slice again, so waiting for them would run to the
        // deadline.
        if (v.abandoned.load(std::memory_order_acquire) ||
            v.endOfItem.load(std::memory_order_acquire))
          return;
        if (v.ring.Available() < n) ready = false;
      });
      if (ready || std::chrono::steady_clock::now() > deadline) break;
      worker_->WaitForPassAfter(passes, std::chrono::milliseconds(20));
    }
    mixer_->Mix(out + 2 * done, n);
    done += n;
  }
  return done;
}

FSOUND_STREAM* Engine::Keep(std::unique_ptr<FSOUND_STREAM> stream) {
  streams_.insert(stream.get());
  return stream.release();
}

FMUSIC_MODULE* Engine::Keep(std::unique_ptr<FMUSIC_MODULE> song) {
  songs_.insert(song.get());
  return song.release();
}

void Engine::Free(FSOUND_STREAM* stream) {
  // Only a pointer still in the set is deleted, so null or a handle the engine did not make does
  // nothing.
  if (streams_.erase(stream)) delete stream;
}

void Engine::Free(FMUSIC_MODULE* song) {
  if (songs_.erase(song)) delete song;
}

// The seams and the offline render, for the program and the tests.
void OverrideVersionForTesting(float version) { Engine::Get().version = version; }
void FailNextInitForTesting(bool fail) { Engine::Get().failNextInit = fail; }
void UseOfflineOutput(bool offline) { Engine::Get().offline = offline; }
void OpenOutputInBackground(bool background) { Engine::Get().openInBackground = background; }
bool OutputTried() { return Engine::Get().OutputTried(); }
bool OutputFailed() { return Engine::Get().OutputFailed(); }
std::size_t RenderOffline(float* out, std::size_t frames) {
  return Engine::Get().RenderOffline(out, frames);
}
ProgramTap& Program(ProgramUse use) { return Engine::Get().Tap(use); }
std::string OutputProblem() { return Engine::Get().OutputProblem(); }
bool TakeOutputLost() { return Engine::Get().TakeOutputLost(); }
bool OutputStalled() { return Engine::Get().OutputStalled(); }
std::vector<std::string> OutputDevices() { return Engine::Get().OutputDevices(); }
void ChooseOutputDevice(const std::string& name) { Engine::Get().ChooseOutputDevice(name); }
bool TakeOutputFallback() { return Engine::Get().TakeOutputFallback(); }
std::string ChosenOutputDevice() {
  const std::string& chosen = Engine::Get().outputDevice;
  return chosen.empty() ? "default" : chosen;
}

}  // namespace zarbel::audio
