// The lights on the toolbar that say the mix leaves the room: a red "REC 00:12:34" while
// it is recorded (nothing otherwise), and later the stream's state.
#pragma once
#include <wx/control.h>

class wxStaticText;

class OnAirLights : public wxControl {
 public:
  explicit OnAirLights(wxWindow* parent);
  // Recording for `ms` so far; off: the light goes out.
  void ShowRecording(bool on, long ms);
  wxString RecordingText() const;

 private:
  wxStaticText* recording_;
};
