// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/queued_handover.h"

#include "decks/sound_port.h"

// Keeps at most one track queued in the engine and carries its state between calls in plan_ and
// handedOver_. Arm queues it, TookOver notes that it has begun, and Claim then lets go of it
// without halting it. Cancel halts it at any stage.
bool QueuedHandover::Arm(const Plan& plan) {
  const bool same = !handedOver_ && plan.next == plan_.next && plan.outgoing == plan_.outgoing &&
                    plan.nextSide == plan_.nextSide && plan.atFrame == plan_.atFrame &&
                    plan.fromFrame == plan_.fromFrame;
  // The same queue stays while its track waits there (or has just begun: the outgoing
  // deck's next tick takes it over); one stopped meanwhile is queued again.
  if (same && port_.QueueBegun(plan_.next)) return true;
  if (same && port_.Queued(plan_.next)) {
    if (plan.level != plan_.level) port_.SetLevel(plan_.next, plan.level);
    if (plan.volume != plan_.volume) port_.SetVolume(plan_.next, plan.volume);
    plan_.level = plan.level;
    plan_.volume = plan.volume;
    return true;
  }
  Cancel();
  // The level goes in before queueing, since the engine may begin the track by itself afterwards.
  port_.SetLevel(plan.next, plan.level);
  if (!port_.QueueAfter(plan.next, plan.outgoing, plan.atFrame, plan.volume, plan.fromFrame)) {
    port_.Halt(plan.next);
    return false;
  }
  plan_ = plan;
  return true;
}

void QueuedHandover::Cancel() {
  if (plan_.next) port_.Halt(plan_.next);
  plan_ = Plan{};
  handedOver_ = false;
}

bool QueuedHandover::TookOver(const MySoundSource* track) {
  if (!track || track != plan_.outgoing || !port_.QueueBegun(plan_.next)) return false;
  // A second call for the same track now returns false, while plan_.next stays for Claim or
  // Cancel.
  plan_.outgoing = nullptr;
  handedOver_ = true;
  return true;
}

bool QueuedHandover::Claim(const MySoundSource* track, Side side) {
  if (!handedOver_ || track != plan_.next || side != plan_.nextSide) return false;
  plan_ = Plan{};
  handedOver_ = false;
  return true;
}
