// The mixer: 128 channels of stereo float at 44 100 Hz, each with a ramped gain,
// summed, scaled by the ramped master gain and clamped once.
//
// Two threads meet here. The GUI thread posts commands; the mixing thread (the
// output device's callback, or the GUI thread itself during an offline render)
// applies them and mixes. The mixing side never allocates, locks or blocks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/spsc_ring.h"
#include "audio/voice.h"

namespace zarbel::audio {

constexpr int kChannelCount = 128;
// A volume change is spread over this many frames (5 ms): short enough that a
// fade step lands at once, long enough that it does not click.
constexpr int kRampFrames = 220;

// One command from the GUI thread, published whole through the queue.
struct MixCommand {
  enum Kind : std::uint8_t { Start, Stop, Replace, Volume, Master, Level };
  Kind kind = Volume;
  int channel = 0;
  Voice* voice = nullptr;  // Start, Replace
  float gain = 0;          // Start, Volume, Master: 0..1; Level: a factor
};

// The level stage is a plain factor per channel, set when an item starts (see
// Engine::SetLevel); it never ramps, since it does not change while the item plays.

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
  float Value() const { return value_; }

 private:
  float value_ = 0, target_ = 0, step_ = 0;
  int left_ = 0;
};

class Mixer {
 public:
  Mixer();

  // GUI thread. False when the queue is full (the mixer has not run for a while).
  bool Post(const MixCommand& command) { return commands_.Write(&command, 1) == 1; }

  // Mixing thread: applies every posted command.
  void ApplyCommands();
  // Mixing thread: applies the posted commands, then writes `frames` interleaved
  // stereo frames to `out`.
  void Mix(float* out, std::size_t frames);

  // Mixing thread (or any thread once mixing has stopped): calls `visit` with
  // every voice a channel holds or waits to switch to.
  template <typename Visit>
  void ForEachVoice(Visit visit) const {
    for (const Channel& c : channels_) {
      if (c.voice) visit(*c.voice);
      if (c.next) visit(*c.next);
    }
  }
  // Mixing has stopped for good: lets go of every voice.
  void ReleaseAll();

 private:
  static constexpr std::size_t kChunk = 1024;
  struct Channel {
    Voice* voice = nullptr;
    Voice* next = nullptr;  // takes over once it has sound (a seek)
    GainRamp gain;
    float level = 1.0f;     // the level-matching stage, multiplied with `gain`
    bool stopping = false;
    bool sounded = false;   // a frame has been mixed: later changes ramp
  };
  void Apply(const MixCommand& command);
  void MixChunk(float* out, std::size_t frames);
  void MixChannel(Channel& channel, float* out, std::size_t frames);
  static void Release(Voice*& voice);

  SpscRing<MixCommand> commands_;
  std::array<Channel, kChannelCount> channels_;
  GainRamp master_;
};

}  // namespace zarbel::audio
