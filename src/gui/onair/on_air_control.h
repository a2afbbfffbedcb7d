// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the mix leaving the room: recording it (the menu item, Ctrl+R,
// --record) and broadcasting it (Ctrl+B, --broadcast), their lights, what Options says
// about them, and the track heard, passed on to the CUE sheet and the stream's title.
// Failures are said in a message; playing goes on.
#pragma once
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "gui/onair/recording_options.h"
#include "gui/onair/stream_options.h"
#include "onair/broadcaster.h"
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

  // Goes on air to the server from Options, or off air.
  void ToggleAir();
  // Goes on air to `target` (its password asked for unless known). False when it did not
  // start (no password given).
  bool GoOnAir(onair::StreamTarget target);
  void GoOffAir();
  bool OnAir() const { return broadcaster_.Started(); }
  std::function<void(bool)> onAirShown;

  // `track` becomes the one heard `inMs` from now (the middle of its hand-over).
  void TrackHeard(MySoundSource& track, long inMs);

  RecordingSettings& Settings() { return settings_; }
  StreamSettings& Stream() { return stream_; }
  onair::Broadcaster& Broadcast() { return broadcaster_; }
  void SaveSettings() const;
  onair::MixRecorder& Recorder() { return recorder_; }
  OnAirLights* Lights() { return lights_; }

 private:
  void OnTick(wxTimerEvent&);
  void ShowState();
  void Say(const wxString& text);
  void KeepTicking();
  // The stream's password: ZARBEL_STREAM_PASSWORD, the one given earlier in this run, or
  // asked for. Empty when none was given.
  std::string Password(const onair::StreamTarget& target);

  wxWindow* messages_;
  OnAirLights* lights_;
  RecordingSettings settings_;
  onair::MixRecorder recorder_;
  StreamSettings stream_;
  onair::Broadcaster broadcaster_;
  std::string password_;    // typed in this run; kept in memory only
  bool dropsSaid_ = false;  // the recording's lost blocks are said once a recording
  wxTimer tick_;
};
