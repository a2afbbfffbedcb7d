#include "decks/queued_handover.h"

#include "audio/sound_source.h"

bool QueuedHandover::Arm(const Plan& plan) {
  const bool same = !handedOver_ && plan.next == plan_.next && plan.outgoing == plan_.outgoing &&
                    plan.nextSide == plan_.nextSide && plan.atFrame == plan_.atFrame &&
                    plan.fromFrame == plan_.fromFrame;
  // The same queue stays while its track waits there (or has just begun: the outgoing
  // deck's next tick takes it over); one stopped meanwhile is queued again.
  if (same && plan_.next->QueueBegun()) return true;
  if (same && plan_.next->HasChannel()) {
    if (plan.level != plan_.level) plan_.next->SetLevel(plan.level);
    if (plan.volume != plan_.volume) plan_.next->SetVolume(plan.volume);
    plan_.level = plan.level;
    plan_.volume = plan.volume;
    return true;
  }
  Cancel();
  plan.next->SetLevel(plan.level);
  if (plan.next->QueueAfter(*plan.outgoing, plan.atFrame, plan.volume, plan.fromFrame) != 0) {
    plan.next->Stop();
    return false;
  }
  plan_ = plan;
  return true;
}

void QueuedHandover::Cancel() {
  if (plan_.next) plan_.next->Stop();
  plan_ = Plan{};
  handedOver_ = false;
}

bool QueuedHandover::TookOver(const MySoundSource* track) {
  if (!track || track != plan_.outgoing || !plan_.next->QueueBegun()) return false;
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
