// SPDX-License-Identifier: GPL-3.0-or-later
// What the decks and the mix ask of the sound engine about their tracks, in this
// program's own names: start, halt, where a track stands, its volume and level, the
// pause of everything. The engine's side (EngineSoundPort) is the only code in the decks
// that reaches the sound library; tests of the mix's policy put a fake in its place.
#pragma once
#include <cstdint>

#include <string>

#include "decks/deck_ports.h"

class MySoundSource;

class SoundPort {
 public:
  virtual ~SoundPort() = default;
  // Starts the track `fromMs` into it (a stream; songs and CD tracks start at 0) at no
  // volume; false when it cannot start.
  virtual bool Start(MySoundSource* track, long fromMs) = 0;
  virtual void Halt(MySoundSource* track) = 0;
  // The track is heard (or would be, but for a pause).
  virtual bool Sounds(MySoundSource* track) = 0;
  virtual long PositionMs(MySoundSource* track) = 0;
  // 0 or less when not known.
  virtual long LengthMs(MySoundSource* track) = 0;
  // A stream: it can be sought, fades and the mix point apply to it.
  virtual bool IsStream(const MySoundSource* track) const = 0;
  // The track hands over at its measured last sound at that mix point: a stream or a song.
  virtual bool EndsAtLastSound(const MySoundSource* track) const { return IsStream(track); }
  virtual bool SeekTo(MySoundSource* track, long ms) = 0;
  virtual void SetVolume(MySoundSource* track, int volume) = 0;
  virtual void SetLevel(MySoundSource* track, float gain) = 0;
  // Holds the track's first sound back for at most `ms` until its level is set (0: no
  // longer); false when it is not held.
  virtual bool AwaitLevel(MySoundSource* track, int ms) = 0;
  // How long the playing track has gone without a sound; -1 when not known.
  virtual long QuietMs(MySoundSource* track) = 0;
  // Holds or resumes everything that plays.
  virtual void PauseAll(bool paused) = 0;
  // `next` begins, `fromFrame` into it at `volume`, at the frame where `outgoing` reaches
  // frame `atFrame` (-1: its end); false when the engine refused it.
  virtual bool QueueAfter(MySoundSource* next, MySoundSource* outgoing, int64_t atFrame, int volume,
                          int64_t fromFrame) = 0;
  // The queued track has begun.
  virtual bool QueueBegun(MySoundSource* track) = 0;
  // The queued track still waits in the engine (or plays).
  virtual bool Queued(MySoundSource* track) = 0;
};

// The sound engine behind the port.
class EngineSoundPort : public SoundPort {
 public:
  bool Start(MySoundSource* track, long fromMs) override;
  void Halt(MySoundSource* track) override;
  bool Sounds(MySoundSource* track) override;
  long PositionMs(MySoundSource* track) override;
  long LengthMs(MySoundSource* track) override;
  bool IsStream(const MySoundSource* track) const override;
  bool EndsAtLastSound(const MySoundSource* track) const override;
  bool SeekTo(MySoundSource* track, long ms) override;
  void SetVolume(MySoundSource* track, int volume) override;
  void SetLevel(MySoundSource* track, float gain) override;
  bool AwaitLevel(MySoundSource* track, int ms) override;
  long QuietMs(MySoundSource* track) override;
  void PauseAll(bool paused) override;
  bool QueueAfter(MySoundSource* next, MySoundSource* outgoing, int64_t atFrame, int volume,
                  int64_t fromFrame) override;
  bool QueueBegun(MySoundSource* track) override;
  bool Queued(MySoundSource* track) override;
};
EngineSoundPort& TheEngine();

// The watchdog's default: a steady clock and the engine's output.
MixWatch& SteadyWatch();
