// SPDX-License-Identifier: GPL-3.0-or-later
// The next track queued in the engine behind the playing one, so that a hand-over with no
// fades has no gap: the engine begins it at the outgoing track's hand-over frame and the
// decks only learn of it at their next tick. This holds what was queued, queues again when
// the plan changes and cancels what is no longer wanted. No toolkit.
#pragma once

#include <cstdint>

#include "rules/controls/side.h"

class SoundPort;

class MySoundSource;

class QueuedHandover {
 public:
  // What is queued: `next` on `nextSide`, to follow `outgoing` (playing on `outSide`) at
  // frame `atFrame` of it (-1: its end), from frame `fromFrame`, at `volume` and `level`.
  struct Plan {
    MySoundSource* outgoing = nullptr;
    Side outSide = kLeft;
    MySoundSource* next = nullptr;
    Side nextSide = kLeft;
    int64_t atFrame = -1;
    int64_t fromFrame = 0;
    int volume = 255;
    float level = 1.0f;
  };

  explicit QueuedHandover(SoundPort& port) : port_(port) {}
  QueuedHandover(const QueuedHandover&) = delete;
  QueuedHandover& operator=(const QueuedHandover&) = delete;

  // Queues `plan`. The same tracks at the same moment stay queued (a new volume or level
  // is applied to them); anything else queued before is cancelled first. False when the
  // engine refused it; nothing is queued then.
  bool Arm(const Plan& plan);
  // Stops the queued track, heard or not, and forgets the plan.
  void Cancel();
  // The queue involves the track, on either side.
  bool Involves(const MySoundSource* track) const {
    return track && (track == plan_.next || track == plan_.outgoing);
  }
  // The track the queue follows, while it still plays; null when nothing is queued, and
  // once it has handed over (TookOver).
  MySoundSource* Outgoing() const { return plan_.outgoing; }
  // Where the queued track plays.
  Side NextSide() const { return plan_.nextSide; }
  // The outgoing `track` has handed over: the engine began the queued one. From then on
  // the queue no longer follows `track`, and waits for Claim.
  bool TookOver(const MySoundSource* track);
  // After TookOver: `track` on `side` is the queued one, already playing; the queue lets
  // go of it. False (nothing let go) for anything else.
  bool Claim(const MySoundSource* track, Side side);

 private:
  SoundPort& port_;
  Plan plan_;
  bool handedOver_ = false;
};
