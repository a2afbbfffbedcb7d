// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/deck.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include "gui/playlist/entry_list_view.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/time_readout.h"
#include "gui/widgets/waveform_view.h"

namespace {

// The result is null both when no child has the identifier and when the child found is of another
// class, so a field of DeckWidgets can stay null after FindWidgets.
template <typename T>
T* Find(wxWindow* panel, int id) {
  return dynamic_cast<T*>(panel->FindWindow(id));
}

}  // namespace

Deck::Deck(wxEvtHandler* owner, Side side) : side_(side), timer_(owner, ControlsOf(side).timer) {}

// Arming while a tick is still pending replaces it, as wxTimer restarts a running timer: at most
// one tick is due. The count goes up even then.
void Deck::ArmTick(int ms) {
  tickDelay_ = ms;
  ++ticksArmed_;
  timer_.StartOnce(ms);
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
  // The waveform's identifier is not taken from the deck's DeckControls but picked by side here.
  widgets_.overview =
      Find<WaveformView>(panel, side_ == kLeft ? static_cast<int>(ids::LeftWaveform)
                                               : static_cast<int>(ids::RightWaveform));
  widgets_.list = Find<EntryListView>(panel, id.list);
}
