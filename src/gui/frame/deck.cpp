#include "gui/frame/deck.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include <algorithm>

#include "gui/widgets/time_readout.h"
#include "rules/mix/tick_plan.h"

namespace {

template <typename T>
T* Find(wxWindow* panel, int id) {
  return dynamic_cast<T*>(panel->FindWindow(id));
}

}  // namespace

Deck::Deck(wxEvtHandler* owner, Side side) : side_(side), timer_(owner, ControlsOf(side).timer) {}

void Deck::StartTicks() {
  ticking_ = true;
  if (!timer_.IsRunning()) NextTickIn(kFastTickMs);
}

void Deck::StopTicks() {
  ticking_ = false;
  timer_.Stop();
}

void Deck::NextTickIn(int ms) {
  if (!ticking_) return;
  tickDelay_ = ms;
  ++ticksArmed_;
  timer_.StartOnce(ms);
}

void Deck::PlanNextTick(long t, long lengthMs, long toHandOverMs, int otherFadeInMs) {
  TickMoment moment;
  moment.t = t;
  moment.lengthMs = lengthMs;
  moment.toHandOverMs = toHandOverMs;
  moment.fadeInMs = fadeIn().length;
  moment.leadMs = std::max(fadeOut().length, otherFadeInMs);
  moment.busy = handover.outEndMs >= 0 || handover.fadesWithoutAuto;
  NextTickIn(NextTickDelay(moment));
}

void Deck::HurryTicks() {
  if (ticking_ && (!timer_.IsRunning() || tickDelay_ > kFastTickMs)) NextTickIn(kFastTickMs);
}

void Deck::FindWidgets(wxWindow* panel) {
  const DeckControls& id = controls();
  widgets_.position = Find<wxSlider>(panel, id.position);
  widgets_.elapsed = Find<TimeReadout>(panel, id.elapsed);
  widgets_.length = Find<TimeReadout>(panel, id.length);
  widgets_.remaining = Find<TimeReadout>(panel, id.remaining);
  widgets_.fadeInType = Find<wxBitmapButton>(panel, id.fadeInType);
  widgets_.fadeInLength = Find<wxComboBox>(panel, id.fadeInLength);
  widgets_.fadeOutType = Find<wxBitmapButton>(panel, id.fadeOutType);
  widgets_.fadeOutLength = Find<wxComboBox>(panel, id.fadeOutLength);
  widgets_.volume = Find<wxSlider>(panel, id.volume);
}
