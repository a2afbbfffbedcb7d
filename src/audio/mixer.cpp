// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zarbel::audio {

namespace {

void AddScaled(float* __restrict out, const float* __restrict in, std::size_t n, float gain) {
  for (std::size_t i = 0; i < n; ++i) out[i] += in[i] * gain;
}

void AddRamped(float* __restrict out, const StereoFrame* __restrict in, std::size_t n,
               const float* __restrict gains) {
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] += in[i].left * gains[i];
    out[2 * i + 1] += in[i].right * gains[i];
  }
}

void Scale(float* __restrict out, std::size_t n, float gain) {
  if (gain == 1.0f) return;
  for (std::size_t i = 0; i < n; ++i) out[i] *= gain;
}

void Clamp(float* __restrict out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
}

}  // namespace

// Enough for a burst of slider moves between two device periods.
constexpr std::size_t kCommandQueueLength = 8192;

Mixer::Mixer(WakeSignal* decoderWake, Master master)
    : decoderWake_(decoderWake),
      commands_(kCommandQueueLength),
      limited_(master == Master::Limited) {
  master_.Jump(1.0f);
}

bool Mixer::Post(const MixCommand& command) {
  if (command.voice) liveVoices_.fetch_add(1);
  if (commands_.Write(&command, 1) == 1) return true;
  if (command.voice) liveVoices_.fetch_sub(1, std::memory_order_acq_rel);
  return false;
}

void Mixer::Release(Voice*& voice) {
  if (!voice) return;
  voice->released.store(true, std::memory_order_release);
  voice = nullptr;
  liveVoices_.fetch_sub(1, std::memory_order_acq_rel);
  // The decoder thread lets go of the voice's decoder and ring.
  if (decoderWake_) decoderWake_->Post();
}

void Mixer::ApplyCommands() {
  MixCommand command;
  while (commands_.Read(&command, 1) == 1) Apply(command);
}

void Mixer::Apply(const MixCommand& command) {
  if (command.channel < 0 || command.channel >= kChannelCount) {
    Voice* refused = command.voice;
    Release(refused);
    return;
  }
  Channel& c = channels_[command.channel];
  switch (command.kind) {
    case MixCommand::Start:
    case MixCommand::Queue:
      // The GUI thread only starts a channel whose voices were released.
      Clear(c);
      c.voice = command.voice;
      c.gain.Jump(command.gain);
      c.level = c.levelTarget = 1.0f;
      c.levelLeft = 0;
      c.awaitLeft = 0;
      c.stopping = false;
      c.sounded = false;
      c.hold.Jump(1.0f);
      c.pausing = false;
      channelLevels_[command.channel].Reset();
      if (command.kind == MixCommand::Queue) {
        const int after = command.after;
        Channel* followed = after >= 0 && after < kChannelCount && after != command.channel
                                ? &channels_[after]
                                : nullptr;
        // Too late: what it was to follow has ended or is stopping.
        if (!followed || !followed->voice || followed->stopping || followed->follows >= 0) {
          Release(c.voice);
          break;
        }
        DropFollower(*followed);
        followed->follower = command.channel;
        followed->endAt = command.atFrame;
        followed->endRamp = -1;
        c.follows = after;
      }
      break;
    case MixCommand::Replace:
      Release(c.next);  // a seek that never sounded gives way to the newer one
      c.next = command.voice;
      break;
    case MixCommand::Stop:
      // A paused channel is silent already: no ramp to wait for.
      if (!c.sounded || c.Paused()) {
        Clear(c);
      } else {
        c.stopping = true;
        c.gain.MoveTo(0);
      }
      break;
    case MixCommand::Volume:
      if (c.stopping) break;
      if (c.sounded) c.gain.MoveTo(command.gain);
      else c.gain.Jump(command.gain);  // nothing heard yet: no step to smooth
      break;
    case MixCommand::Pause:
    case MixCommand::Resume: {
      // Ramped like a volume change, so neither cuts a wave in one frame.
      c.pausing = command.kind == MixCommand::Pause;
      const float hold = c.pausing ? 0.0f : 1.0f;
      if (c.sounded) c.hold.MoveTo(hold);
      else c.hold.Jump(hold);
      break;
    }
    case MixCommand::Level:
      c.awaitLeft = 0;
      c.levelTarget = command.gain;
      if (!c.sounded || c.level <= 0 || command.gain <= 0) {
        c.level = command.gain;
        c.levelLeft = 0;
      } else {
        c.levelStep = std::pow(command.gain / c.level, 1.0f / kLevelGlideFrames);
        c.levelLeft = kLevelGlideFrames;
      }
      break;
    case MixCommand::AwaitLevel:
      if (!c.sounded) c.awaitLeft = std::max(command.frames, 0);
      break;
  }
}

void Mixer::Mix(float* out, std::size_t frames) {
  ApplyCommands();
  // Looked at after the commands: a start applied here is either seen by the
  // keeper's Idle() or held (see Hold).
  if (held_.load()) {
    std::memset(out, 0, 2 * frames * sizeof(float));
    resting_.store(liveVoices_.load() > 0 && !AnyAudible(), std::memory_order_release);
    return;
  }
  const float master = masterTarget_.load(std::memory_order_acquire);
  if (master != masterAimed_) {
    masterAimed_ = master;
    master_.MoveTo(master);
  }
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunk);
    MixChunk(out, n);
    out += 2 * n;
    frames -= n;
  }
  resting_.store(liveVoices_.load() > 0 && !AnyAudible(), std::memory_order_release);
}

bool Mixer::AnyAudible() const {
  // A recording or a stream takes the program, silence too: its time runs on.
  for (std::size_t t = 0; t < tapCount_; ++t) {
    if (taps_[t].IsOpen()) return true;
  }
  for (const Channel& c : channels_) {
    // A seek waits for its sound; a paused channel's ramps, splice and queued
    // follower wait with it.
    if (c.next) return true;
    if (c.voice && c.follows < 0 && !c.Paused()) return true;
  }
  return false;
}

void Mixer::Clear(Channel& c) {
  Release(c.voice);
  Release(c.next);
  Release(c.outgoing);
  DropFollower(c);
  if (c.follows >= 0) {
    Channel& followed = channels_[c.follows];
    followed.follower = -1;
    followed.endAt = -1;
    followed.endRamp = -1;
    c.follows = -1;
  }
}

void Mixer::DropFollower(Channel& c) {
  if (c.follower < 0) return;
  Channel& follower = channels_[c.follower];
  c.follower = -1;
  c.endAt = -1;
  c.endRamp = -1;
  follower.follows = -1;
  Clear(follower);
}

Mixer::Channel* Mixer::BeginFollower(Channel& c) {
  if (c.follower < 0) return nullptr;
  Channel& follower = channels_[c.follower];
  c.follower = -1;
  c.endAt = -1;
  c.endRamp = -1;
  follower.follows = -1;
  follower.begunIn = chunks_;
  // Published before the followed voice is seen to end (its frames played or its
  // release), so whoever sees that end also sees this begin.
  if (follower.voice) follower.voice->queued.store(false, std::memory_order_release);
  return &follower;
}

int64_t Mixer::ItemFrame(const Voice& voice) {
  return voice.startFrame + voice.framesPlayed.load(std::memory_order_relaxed);
}

bool Mixer::SoundAt(const Voice& voice, std::size_t ahead) {
  // A few frames, so that a zero crossing is not taken for silence.
  constexpr std::size_t kLook = 16;
  for (std::size_t i = 0; i < kLook; ++i) {
    StereoFrame frame{};
    if (!voice.ring.Peek(ahead + i, &frame)) return i == 0 && !voice.endOfItem.load();
    if (std::fabs(frame.left) > kSoundFloor || std::fabs(frame.right) > kSoundFloor) return true;
  }
  return false;
}

void Mixer::MixChunk(float* out, std::size_t frames) {
  std::memset(out, 0, 2 * frames * sizeof(float));
  ++chunks_;
  for (Channel& c : channels_) {
    // A queued channel waits; one begun in this mix was mixed from its first frame there.
    if (c.follows >= 0 || c.begunIn == chunks_) continue;
    // A seek's voice takes over once it has sound, the old one fading out beneath it.
    // A seek that arrives during a splice waits the few frames until it is over.
    if (c.next && !c.outgoing && (c.next->ring.Available() > 0 || c.next->Drained())) {
      if (c.sounded && c.voice) {
        c.outgoing = c.voice;
        c.spliced = 0;
      } else {
        Release(c.voice);
      }
      c.voice = c.next;
      c.next = nullptr;
    }
    if (!c.voice || c.Paused()) continue;
    if (c.awaitLeft > 0) {
      c.awaitLeft -= static_cast<int>(std::min(frames, static_cast<std::size_t>(c.awaitLeft)));
      continue;
    }
    // A pause takes no frame beyond its ramp: it goes on from the next one.
    const std::size_t n =
        c.pausing ? std::min(frames, static_cast<std::size_t>(c.hold.Left())) : frames;
    MixChannel(c, out, n);
  }
  BlockLevel sum;
  sum.AddSum(out, 2 * frames);
  if (limited_) limiter_.Process(out, frames);
  else Clamp(out, 2 * frames);
  // The program is complete here; the master volume is the room's alone.
  BlockLevel program;
  program.AddSum(out, 2 * frames);
  program.sourcePeak = sum.sourcePeak;
  programLevel_.Publish(program, frames);
  for (std::size_t t = 0; t < tapCount_; ++t) taps_[t].Offer(out, frames);
  std::size_t i = 0;
  for (; i < frames && master_.Moving(); ++i) {
    const float gain = master_.Next();
    out[2 * i] *= gain;
    out[2 * i + 1] *= gain;
  }
  Scale(out + 2 * i, 2 * (frames - i), master_.Value());
}

std::size_t Mixer::AddVoice(Voice& voice, float* out, std::size_t frames, const float* gains,
                            float gain, BlockLevel& level) {
  const std::size_t freeBefore = voice.ring.Free();
  // Mixed straight out of the ring, in at most two pieces (before and after its wrap).
  std::size_t got = 0;
  while (got < frames) {
    std::size_t span = 0;
    const StereoFrame* in = voice.ring.ReadSpan(&span);
    span = std::min(span, frames - got);
    if (span == 0) break;
    // A steady gain, the common case: one flat loop over both sides that the compiler
    // turns into vector instructions.
    if (gains) {
      AddRamped(out + 2 * got, in, span, gains + got);
      level.AddRamped(&in->left, span, gains + got);
    } else {
      AddScaled(out + 2 * got, &in->left, 2 * span, gain);
      level.AddSteady(&in->left, 2 * span, gain);
    }
    voice.ring.Consume(span);
    got += span;
  }
  // The decoder is woken once per refill: when this mix made the ring's free room
  // reach the amount it tops up at.
  if (decoderWake_ && freeBefore < kRefillFrames && freeBefore + got >= kRefillFrames) {
    decoderWake_->Post();
  }
  return got;
}

void Mixer::MixChannel(Channel& c, float* out, std::size_t chunkFrames) {
  Voice& voice = *c.voice;
  std::size_t frames = chunkFrames;
  // A channel followed by a queued one ends at the frame the queue names.
  const bool ends = c.follower >= 0 && c.endAt >= 0 && !c.stopping;
  int64_t left = 0;  // frames to its end
  if (ends) {
    left = std::max<int64_t>(0, c.endAt - ItemFrame(voice));
    frames = static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(frames)));
    if (c.endRamp < 0 && left <= static_cast<int64_t>(kRampFrames + frames))
      c.endRamp = SoundAt(voice, static_cast<std::size_t>(left)) ? 1 : 0;
  }
  const bool ramping = ends && c.endRamp == 1 && left <= static_cast<int64_t>(kRampFrames + frames);
  std::size_t got = 0;
  BlockLevel level;
  if (!c.gain.Moving() && !c.hold.Moving() && !c.outgoing && c.levelLeft == 0 && !ramping) {
    got = AddVoice(voice, out, frames, nullptr, c.gain.Value() * c.hold.Value() * c.level, level);
  } else {
    // The ramps run on output time, so a stop completes even while a voice starves.
    for (std::size_t i = 0; i < frames; ++i) {
      if (c.levelLeft > 0) c.level = --c.levelLeft == 0 ? c.levelTarget : c.level * c.levelStep;
      gains_[i] = c.gain.Next() * c.hold.Next() * c.level;
    }
    if (ramping) {
      for (std::size_t i = 0; i < frames; ++i) {
        const int64_t to = left - static_cast<int64_t>(i);  // this frame and those after it
        if (to <= kRampFrames) gains_[i] *= static_cast<float>(to) / (kRampFrames + 1);
      }
    }
    if (c.outgoing) {
      for (std::size_t i = 0; i < frames; ++i) {
        const float in =
            std::min(1.0f, static_cast<float>(c.spliced + static_cast<int>(i) + 1) / kSpliceFrames);
        outgoingGains_[i] = gains_[i] * (1.0f - in);
        gains_[i] *= in;
      }
      AddVoice(*c.outgoing, out, frames, outgoingGains_.data(), 0, level);
      c.spliced += static_cast<int>(frames);
      if (c.spliced >= kSpliceFrames) Release(c.outgoing);
    }
    got = AddVoice(voice, out, frames, gains_.data(), 0, level);
  }
  const int index = static_cast<int>(&c - channels_.data());
  channelLevels_[index].Publish(level, frames);
  if (got > 0) c.sounded = true;
  const bool stopped = c.stopping && !c.gain.Moving();
  const bool reached = ends && ItemFrame(voice) + static_cast<int64_t>(got) >= c.endAt;
  Channel* follower = !stopped && (reached || voice.Drained()) ? BeginFollower(c) : nullptr;
  voice.framesPlayed.fetch_add(static_cast<int64_t>(got), std::memory_order_release);
  if (follower) {
    // Handed over: nothing of this channel plays on, a seek under way included.
    Clear(c);
    if (follower->voice && !follower->Paused())
      MixChannel(*follower, out + 2 * got, chunkFrames - got);
  } else if (stopped || voice.Drained()) {
    Release(c.voice);
    Release(c.outgoing);
    if (stopped) {
      Release(c.next);
      DropFollower(c);
    }
  }
}

void Mixer::ReleaseAll() {
  ApplyCommands();
  for (Channel& c : channels_) Clear(c);
}

}  // namespace zarbel::audio
