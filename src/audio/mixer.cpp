#include "audio/mixer.h"

#include <algorithm>
#include <cstring>

namespace zarbel::audio {

namespace {

void AddScaled(float* __restrict out, const float* __restrict in, std::size_t n, float gain) {
  for (std::size_t i = 0; i < n; ++i) out[i] += in[i] * gain;
}

void ScaleAndClamp(float* __restrict out, std::size_t n, float gain) {
  for (std::size_t i = 0; i < n; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i] * gain));
}

}  // namespace

// Enough for a burst of slider moves between two device periods.
constexpr std::size_t kCommandQueueLength = 8192;

Mixer::Mixer() : commands_(kCommandQueueLength) { master_.Jump(1.0f); }

void Mixer::Release(Voice*& voice) {
  if (!voice) return;
  voice->released.store(true, std::memory_order_release);
  voice = nullptr;
}

void Mixer::ApplyCommands() {
  MixCommand command;
  while (commands_.Read(&command, 1) == 1) Apply(command);
}

void Mixer::Apply(const MixCommand& command) {
  if (command.kind == MixCommand::Master) {
    master_.MoveTo(command.gain);
    return;
  }
  if (command.channel < 0 || command.channel >= kChannelCount) return;
  Channel& c = channels_[command.channel];
  switch (command.kind) {
    case MixCommand::Start:
      // The GUI thread only starts a channel whose voices were released.
      Release(c.voice);
      Release(c.next);
      c.voice = command.voice;
      c.gain.Jump(command.gain);
      c.level = 1.0f;
      c.stopping = false;
      c.sounded = false;
      break;
    case MixCommand::Replace:
      Release(c.next);  // a seek that never sounded gives way to the newer one
      c.next = command.voice;
      break;
    case MixCommand::Stop:
      if (!c.sounded) {
        Release(c.voice);
        Release(c.next);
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
    case MixCommand::Level:
      c.level = command.gain;
      break;
    case MixCommand::Master:
      break;
  }
}

void Mixer::Mix(float* out, std::size_t frames) {
  ApplyCommands();
  while (frames > 0) {
    const std::size_t n = std::min(frames, kChunk);
    MixChunk(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::MixChunk(float* out, std::size_t frames) {
  std::memset(out, 0, 2 * frames * sizeof(float));
  for (Channel& c : channels_) {
    if (c.next && (c.next->ring.Available() > 0 || c.next->Drained())) {
      Release(c.voice);
      c.voice = c.next;
      c.next = nullptr;
    }
    if (c.voice) MixChannel(c, out, frames);
  }
  std::size_t i = 0;
  for (; i < frames && master_.Moving(); ++i) {
    const float gain = master_.Next();
    out[2 * i] = std::clamp(out[2 * i] * gain, -1.0f, 1.0f);
    out[2 * i + 1] = std::clamp(out[2 * i + 1] * gain, -1.0f, 1.0f);
  }
  ScaleAndClamp(out + 2 * i, 2 * (frames - i), master_.Value());
}

void Mixer::MixChannel(Channel& c, float* out, std::size_t frames) {
  Voice& voice = *c.voice;
  // Mixed straight out of the ring, in at most two pieces (before and after its wrap).
  std::size_t got = 0;
  while (got < frames) {
    std::size_t span = 0;
    const StereoFrame* in = voice.ring.ReadSpan(&span);
    span = std::min(span, frames - got);
    if (span == 0) break;
    float* to = out + 2 * got;
    std::size_t i = 0;
    for (; i < span && c.gain.Moving(); ++i) {
      const float gain = c.gain.Next() * c.level;
      to[2 * i] += in[i].left * gain;
      to[2 * i + 1] += in[i].right * gain;
    }
    // A steady gain, the common case: one flat loop over both sides that the compiler
    // turns into vector instructions.
    AddScaled(to + 2 * i, &in[i].left, 2 * (span - i), c.gain.Value() * c.level);
    voice.ring.Consume(span);
    got += span;
  }
  if (got > 0) c.sounded = true;
  // The ramp runs on output time, so a stop completes even while a voice starves.
  for (std::size_t i = got; i < frames && c.gain.Moving(); ++i) c.gain.Next();
  voice.framesPlayed.fetch_add(static_cast<int64_t>(got), std::memory_order_release);
  const bool stopped = c.stopping && !c.gain.Moving();
  if (stopped || voice.Drained()) {
    Release(c.voice);
    if (stopped) Release(c.next);
  }
}

void Mixer::ReleaseAll() {
  ApplyCommands();
  for (Channel& c : channels_) {
    Release(c.voice);
    Release(c.next);
  }
}

}  // namespace zarbel::audio
