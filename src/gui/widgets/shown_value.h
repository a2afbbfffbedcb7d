// SPDX-License-Identifier: GPL-3.0-or-later
// Controls are set only when what they show changes: on GTK every new label, slider
// value or picture costs a relayout or a repaint, even when it equals the old one, and
// the deck ticks (ten a second during fades) would pay that for nothing.
#pragma once
#include <wx/slider.h>
#include <wx/window.h>

#include <cstdint>

#include "rules/mix/time_format.h"

inline void ShowText(wxWindow* control, const wxString& text) {
  if (control && control->GetLabel() != text) control->SetLabel(text);
}

// The position slider moves only when its knob would move by a pixel.
inline void ShowSliderPosition(wxSlider* slider, int value) {
  if (slider && MovesKnob(slider->GetValue(), value, slider->GetMax(), slider->GetSize().x)) {
    slider->SetValue(value);
  }
}

// Pictures made on demand are known by a key (any number but 0), kept in the control's
// own client data so that it goes with the control. 0: a picture not known by a key.
inline bool ShowsPicture(const wxWindow* control, std::uintptr_t key) {
  return control && reinterpret_cast<std::uintptr_t>(control->GetClientData()) == key;
}

inline void NotePicture(wxWindow* control, std::uintptr_t key) {
  if (control) control->SetClientData(reinterpret_cast<void*>(key));
}
