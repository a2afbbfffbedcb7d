// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer: 128 channels of stereo float at 44 100 Hz, each with a ramped gain,
// summed and passed through a look-ahead peak limiter, so nothing reaches full scale
// (the output lags the voices by the limiter's 2 ms): that is the program, which the
// program taps take. The ramped master gain then scales it for the room. A seek
// splices the new position in with a short crossfade.
//
// Two threads meet here. The GUI thread posts commands; the mixing thread (the
// output device's callback, or the GUI thread itself during an offline render)
// applies them and mixes. The mixing side never allocates, locks or blocks.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "audio/level_snapshot.h"
#include "audio/peak_limiter.h"
#include "audio/program_tap.h"
#include "audio/spsc_ring.h"
#include "audio/voice.h"
#include "audio/wake_signal.h"

namespace zarbel::audio {

constexpr int kChannelCount = 128;
// A volume change is spread over this many frames (5 ms): short enough that a
// fade step lands at once, long enough that it does not click.
constexpr int kRampFrames = 220;
// A seek crossfades from the old position to the new one over this many frames (5 ms):
// no click, and too short to hear as an overlap.
constexpr int kSpliceFrames = 220;
// A level that changes while the item is heard glides there over this many frames
// (3 s), in equal steps of dB: too slow to hear as a jump.
constexpr int kLevelGlideFrames = 3 * 44100;

// One command from the GUI thread, published whole through the queue.
struct MixCommand {
  enum Kind : std::uint8_t {
    Start,
    Stop,
    Replace,
    Volume,
    Pause,
    Resume,
    Level,
    AwaitLevel,
    Queue
  };
  Kind kind = Volume;
  int channel = 0;
  Voice* voice = nullptr;  // Start, Replace, Queue
  float gain = 0;          // Start, Volume, Queue: 0..1; Level: a factor
  int frames = 0;          // AwaitLevel: the longest hold
  int after = -1;          // Queue: the channel the voice follows
  int64_t atFrame = -1;    // Queue: where in its item that channel ends; -1: where it runs dry
};

// A queued channel (MixCommand::Queue) follows another one without a gap: it is neither
// mixed nor drained until the channel it follows reaches the given frame of its own item
// or runs dry there. That channel then ends at once (no ramp: the frame is where its sound
// is over), and the queued one begins at the very next frame of the same mix, from its
// first frame and at its full gain. Where that frame falls inside sound (the item goes on
// past it, louder than kSoundFloor), the channel ramps down over the kRampFrames frames
// before it, so the cut makes no step; at the item's end, or before silence, nothing of it
// is changed. One channel is followed by at most one queued
// channel: a newer queue behind it replaces the older one. A queued channel whose
// channel is stopped, or gone already when the queue arrives, is released unplayed.

// The level stage is a factor per channel (see Engine::SetLevel). Set before the
// channel's first frame it applies from that frame; set later it glides there over
// kLevelGlideFrames. A channel can be held until its level is set (AwaitLevel): it is
// neither mixed nor drained until a Level command arrives or the hold's frames of
// output have passed; it then begins from its first frame at the level it has.

// A gain that moves linearly to its target over kRampFrames frames.
class GainRamp {
 public:
  void Jump(float gain) { value_ = target_ = gain, left_ = 0; }
  void MoveTo(float gain) {
    target_ = gain;
    step_ = (target_ - value_) / kRampFrames;
    left_ = kRampFrames;
  }
  float Next() {
    if (left_ > 0 && --left_ == 0) value_ = target_;
    else if (left_ > 0) value_ += step_;
    return value_;
  }
  bool Moving() const { return left_ > 0; }
  int Left() const { return left_; }
  float Value() const { return value_; }

 private:
  float value_ = 0, target_ = 0, step_ = 0;
  int left_ = 0;
};

class Mixer {
 public:
  // What happens to the master sum: the peak limiter (the program's output), or
  // only a clamp at full scale, so that tests of the mixing itself see each sum
  // undelayed and unchanged.
  enum class Master { Limited, Clamped };
  // `decoderWake` (may be null) is posted whenever a ring wants topping up or a voice
  // is released, so the decoder thread sleeps until then.
  explicit Mixer(WakeSignal* decoderWake = nullptr, Master master = Master::Limited);

  // GUI thread. False when the queue is full (the mixer has not run for a while).
  bool Post(const MixCommand& command);
  // Any thread: the master gain 0..1, ramped to from the next mix on. Not queued, so
  // it needs no running device and never fills the queue.
  void SetMasterGain(float gain) { masterTarget_.store(gain, std::memory_order_release); }

  // Before mixing starts: the taps that take the program, `count` of them from
  // `taps` on; they must outlive the mixer.
  void AttachTaps(ProgramTap* taps, std::size_t count) { taps_ = taps, tapCount_ = count; }

  // Mixing thread: applies every posted command.
  void ApplyCommands();
  // Mixing thread: applies the posted commands, then writes `frames` interleaved
  // stereo frames to `out`.
  void Mix(float* out, std::size_t frames);

  // One reader thread: the level of a channel's voice as heard (after its volume, fades
  // and level stage; its clip light from the item itself), and of the program (after the
  // limiter, before the master volume; its clip light from the sum the limiter caught).
  LevelReading TakeChannelLevel(int channel) { return channelLevels_[channel].Take(); }
  LevelReading TakeProgramLevel() { return programLevel_.Take(); }

  // Mixing thread (or any thread once mixing has stopped): calls `visit` with
  // every voice a channel holds, fades out or waits to switch to.
  template <typename Visit>
  void ForEachVoice(Visit visit) const {
    for (const Channel& c : channels_) {
      if (c.voice) visit(*c.voice);
      if (c.next) visit(*c.next);
      if (c.outgoing) visit(*c.outgoing);
    }
  }
  // Any thread: true when every voice ever posted has been released, so the mixer
  // will mix silence until a new one is posted. A voice counts from the moment it
  // is posted, not from the mix that takes it, so a start waiting in the queue
  // behind a stalled output keeps the mixer busy.
  bool Idle() const { return liveVoices_.load() == 0; }
  // Any thread: as of the last mix, there are voices and every one of them stands
  // paused (its pause ramp done), so the mixer mixes silence until a command changes
  // that, and no program tap is open (a recording goes on taking the silence). The
  // keeper closes a resting output as it closes an idle one.
  bool Resting() const { return resting_.load(std::memory_order_acquire); }
  // The thread that keeps the output, around closing it: while held, a mix applies
  // the posted commands but takes nothing from any voice and writes silence, so a
  // voice posted while the output closes begins on the next one from its first
  // frame. Hold(true), then Idle(), then close: either the close sees the voice,
  // or the mixes that could take it are held.
  void Hold(bool held) { held_.store(held); }
  // Mixing has stopped for good: lets go of every voice.
  void ReleaseAll();

 private:
  static constexpr std::size_t kChunk = 1024;
  struct Channel {
    Voice* voice = nullptr;
    Voice* next = nullptr;      // takes over once it has sound (a seek)
    Voice* outgoing = nullptr;  // fading out under `voice` while a splice runs
    int spliced = 0;            // frames of the splice done
    GainRamp gain;
    float level = 1.0f;      // the level-matching stage, multiplied with `gain`
    float levelStep = 1.0f;  // per frame while gliding: level *= levelStep
    int levelLeft = 0;       // frames of the glide to go
    float levelTarget = 1.0f;
    int awaitLeft = 0;  // frames of output the channel is still held for its level
    bool stopping = false;
    bool sounded = false;  // a frame has been mixed: later changes ramp
    // A pause ramps `hold` down to 0 and then stands still: neither mixed nor
    // drained, its position unchanged. A resume ramps it back up to 1.
    GainRamp hold;
    bool pausing = false;
    bool Paused() const { return pausing && !hold.Moving(); }
    int follows = -1;    // queued: the channel it waits for; -1: not queued
    int follower = -1;   // the channel queued behind this one; -1: none
    int64_t endAt = -1;  // for the follower: the item frame this channel ends at
    // Whether sound goes on past endAt, so that the channel ramps down to it (kRampFrames
    // before); -1 until it is looked at, once the ramp would begin.
    int endRamp = -1;
    uint64_t begunIn = 0;  // the mix (chunk count) a follower was begun and mixed in
  };
  void Apply(const MixCommand& command);
  void MixChunk(float* out, std::size_t frames);
  void MixChannel(Channel& channel, float* out, std::size_t frames);
  // Adds up to `frames` of the voice's ring to `out`, frame i scaled by gains[i]
  // (or by `gain` when gains is null), measured into `level`; returns the frames taken.
  std::size_t AddVoice(Voice& voice, float* out, std::size_t frames, const float* gains, float gain,
                       BlockLevel& level);
  void Release(Voice*& voice);
  // Mixing thread: some channel would add sound, or change, in the next mix.
  bool AnyAudible() const;
  // Lets go of a channel's voices, whatever state it was in, and of its links.
  void Clear(Channel& c);
  // Releases the channel queued behind `c`, unplayed.
  void DropFollower(Channel& c);
  // `c` has ended at `offset` of the mix under way: its follower begins there.
  Channel* BeginFollower(Channel& c);
  // Where the channel's voice stands in its item, in frames.
  static int64_t ItemFrame(const Voice& voice);
  // The voice has sound at `ahead` frames from where it stands, or may have: not decoded
  // that far yet while the item goes on.
  static bool SoundAt(const Voice& voice, std::size_t ahead);

  WakeSignal* decoderWake_;
  SpscRing<MixCommand> commands_;
  std::array<Channel, kChannelCount> channels_;
  std::array<LevelSnapshot, kChannelCount> channelLevels_;
  LevelSnapshot programLevel_;
  uint64_t chunks_ = 0;  // mixes so far, counting from 1
  GainRamp master_;
  const bool limited_;
  PeakLimiter limiter_;
  ProgramTap* taps_ = nullptr;
  std::size_t tapCount_ = 0;
  std::atomic<float> masterTarget_{1.0f};
  float masterAimed_ = 1.0f;  // mixing thread: the target master_ moves to
  // Voices posted and not yet released: raised by the posting thread before a
  // command is queued, lowered by the mixing thread as it lets a voice go.
  std::atomic<int> liveVoices_{0};
  std::atomic<bool> held_{false};
  std::atomic<bool> resting_{false};
  // Per-frame gains of the channel being mixed, when they move within a chunk.
  std::array<float, kChunk> gains_{};
  std::array<float, kChunk> outgoingGains_{};
};

}  // namespace zarbel::audio
