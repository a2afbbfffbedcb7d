// SPDX-License-Identifier: GPL-3.0-or-later
// The lights on the toolbar that say the mix leaves the room: a red "REC 00:12:34" while
// it is recorded, and the stream's state: "ON AIR 00:12:34" in red, "CONNECTING...",
// "RECONNECTING..." or "LOGIN REFUSED" in orange. Nothing while neither runs.
#pragma once
#include <wx/control.h>

#include "onair/broadcaster.h"

class wxStaticText;

class OnAirLights : public wxControl {
 public:
  explicit OnAirLights(wxWindow* parent);
  // Recording for `ms` so far; off: the light goes out.
  void ShowRecording(bool on, long ms);
  wxString RecordingText() const;
  // The stream's state, and how long it has been on air.
  void ShowAir(onair::AirState state, long ms);
  wxString AirText() const;

 private:
  void Show(wxStaticText* light, const wxString& text, const wxString& widest);
  wxStaticText* recording_;
  wxStaticText* air_;
};
