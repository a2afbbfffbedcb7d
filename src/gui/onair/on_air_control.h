// The window's side of the mix leaving the room: recording it on and off (the menu item,
// Ctrl+R, --record), its light, what Options says about it, and the track heard, passed
// on to the recording's CUE sheet. Failures are said in a message; playing goes on.
#pragma once
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "gui/onair/recording_options.h"
#include "onair/mix_recorder.h"

class MySoundSource;
class OnAirLights;
class wxWindow;

class OnAirControl : public wxEvtHandler {
 public:
  // `messages` is the window messages belong to; `lights` shows the states.
  OnAirControl(wxWindow* messages, OnAirLights* lights);
  ~OnAirControl() override;

  // Starts recording into the folder from Options, named by the time, or stops.
  void ToggleRecording();
  // Starts recording into `path` (the command line's --record: the format by its
  // extension, else the one from Options). False when it could not start (said).
  bool StartRecording(const std::string& path);
  void StopRecording();
  bool Recording() const { return recorder_.Running(); }
  // The menu's check mark follows the recording; called with each change.
  std::function<void(bool)> onRecordingShown;

  // `track` becomes the one heard `inMs` from now (the middle of its hand-over).
  void TrackHeard(MySoundSource& track, long inMs);

  RecordingSettings& Settings() { return settings_; }
  void SaveSettings() const;
  onair::MixRecorder& Recorder() { return recorder_; }
  OnAirLights* Lights() { return lights_; }

 private:
  void OnTick(wxTimerEvent&);
  void ShowState();
  void Say(const wxString& text);

  wxWindow* messages_;
  OnAirLights* lights_;
  RecordingSettings settings_;
  onair::MixRecorder recorder_;
  wxTimer tick_;
};
