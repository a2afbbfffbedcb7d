// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/onair/on_air_control.h"

#include <sys/stat.h>
#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <cstdlib>
#include <ctime>

#include "audio/decoder.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/onair/on_air_lights.h"
#include "gui/session_store.h"
#include "rules/onair/stream_address.h"

namespace {

// The light counts seconds; a failure is said within this time.
constexpr int kTickMs = 250;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A name by the start time that no file has yet.
std::string FreeRecordingPath(const std::string& folder, onair::Format format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = onair::RecordingFileName(local, format);
  std::string path = folder + "/" + name;
  // The .cue of the same name must be free too. Taken names get a number from 2 on: name, name
  // (2), name (3), each with the format's extension.
  for (int n = 2; Exists(path) || Exists(onair::WithExtension(path, ".cue")); ++n)
    path = folder + "/" + onair::WithExtension(name, "") + " (" + std::to_string(n) + ")" +
           onair::ExtensionOf(format);
  return path;
}

// The track's artist and title; a track without a title is named by its file.
void NamesOf(MySoundSource& track, std::string* performer, std::string* title) {
  // Tag names are matched exactly, and a later tag of the same name replaces an earlier one.
  // Without an ARTIST tag the performer is left as it was passed in.
  for (const auto& [name, value] : track.GetTags()) {
    if (name == "ARTIST") *performer = value;
    if (name == "TITLE") *title = value;
  }
  if (!title->empty()) return;
  const std::string& path = track.GetPath();
  const std::size_t slash = path.rfind('/');
  *title = onair::WithExtension(slash == std::string::npos ? path : path.substr(slash + 1), "");
}

}  // namespace

OnAirControl::OnAirControl(wxWindow* messages, OnAirLights* lights)
    : messages_(messages),
      lights_(lights),
      settings_(RecordingSettings::Load(TheSessionStore())),
      recorder_(zarbel::audio::Program(zarbel::audio::ProgramUse::kRecording)),
      stream_(StreamSettings::Load(TheSessionStore())),
      broadcaster_(zarbel::audio::Program(zarbel::audio::ProgramUse::kBroadcast)),
      tick_(this) {
  Bind(wxEVT_TIMER, &OnAirControl::OnTick, this);
}

// Calls Stop directly rather than StopRecording and GoOffAir, so the lights and the callbacks are
// not touched while this object goes.
OnAirControl::~OnAirControl() {
  tick_.Stop();
  recorder_.Stop();
  broadcaster_.Stop();
}

void OnAirControl::SaveSettings() const {
  settings_.Save(TheSessionStore());
  stream_.Save(TheSessionStore());
}

void OnAirControl::ToggleAir() {
  if (broadcaster_.Started()) GoOffAir();
  else GoOnAir(stream_.target);
}

// The target is a copy: the password and the changed format never reach stream_, which
// SaveSettings writes. True means that the broadcaster was started, not that the server took the
// stream; that comes later through State and the notices OnTick reads.
bool OnAirControl::GoOnAir(onair::StreamTarget target) {
  target.format = onair::StreamFormat(target.format);
  target.password = Password(target);
  // No password, as after a cancelled dialog: nothing starts, and ShowState puts the display back
  // in step.
  if (target.password.empty()) {
    ShowState();
    return false;
  }
  broadcaster_.Start(target);
  KeepTicking();
  ShowState();
  return true;
}

void OnAirControl::GoOffAir() {
  broadcaster_.Stop();
  ShowState();
}

// The environment comes first, then the password typed earlier, then the dialog. A variable set to
// nothing counts as unset, and only a typed password is kept in password_.
std::string OnAirControl::Password(const onair::StreamTarget& target) {
  if (const char* given = std::getenv("ZARBEL_STREAM_PASSWORD"); given && *given) return given;
  if (!password_.empty()) return password_;
  wxPasswordEntryDialog ask(
      messages_,
      wxString::FromUTF8("Password of " + target.user + " at " + target.host + ":" +
                         std::to_string(target.port) + target.mount + " (kept until Zarbel ends):"),
      "Go on air");
  if (ask.ShowModal() != wxID_OK) return "";
  password_ = ask.GetValue().ToStdString(wxConvUTF8);
  return password_;
}

void OnAirControl::KeepTicking() {
  if (!tick_.IsRunning()) tick_.Start(kTickMs);
}

void OnAirControl::ToggleRecording() {
  if (recorder_.Running()) {
    StopRecording();
    return;
  }
  StartRecording(FreeRecordingPath(settings_.Folder(), settings_.format));
}

bool OnAirControl::StartRecording(const std::string& path) {
  // The extension in the name decides the format; the one in the settings serves a name that tells
  // none.
  const onair::Format format = onair::FormatOfName(path).value_or(settings_.format);
  std::string error;
  const bool started = recorder_.Start(path, format, settings_.bitrateKbps, &error);
  // Each recording may warn of dropped blocks once.
  dropsSaid_ = false;
  if (!started)
    Say("The mix cannot be recorded:\n" + wxString::FromUTF8(error) +
        "\n\nChoose another folder in Options.");
  ShowState();
  if (started) KeepTicking();
  return started;
}

void OnAirControl::StopRecording() {
  // The tick is left running; OnTick ends it once the broadcaster is idle too.
  recorder_.Stop();
  ShowState();
}

void OnAirControl::TrackHeard(MySoundSource& track, long inMs) {
  std::string performer, title;
  NamesOf(track, &performer, &title);
  const auto& tap = zarbel::audio::Program(zarbel::audio::ProgramUse::kRecording);
  // Frames mixed so far plus the lead time: an inMs of 500 adds half of kMixRate, a negative one
  // adds nothing. Multiplying before dividing keeps the part below a second.
  const std::uint64_t at =
      tap.MixedFrames() +
      static_cast<std::uint64_t>(std::max(0L, inMs) * zarbel::audio::kMixRate / 1000);
  recorder_.TrackHeard(performer, title, at);
  broadcaster_.TrackHeard(performer, title, at);
}

void OnAirControl::OnTick(wxTimerEvent&) {
  std::string why;
  if (recorder_.TakeFailure(&why)) {
    recorder_.Stop();
    Say("The recording of the mix stopped:\n" + wxString::FromUTF8(why) +
        "\n\nWhat was recorded until then is kept; playing goes on.");
  }
  if (recorder_.Running() && recorder_.DroppedBlocks() > 0 && !dropsSaid_) {
    dropsSaid_ = true;
    Say("The recording fell behind the mix: parts of it are missing from " +
        wxString::FromUTF8(recorder_.Path()) +
        " (a disk too slow, or the computer too busy). The room heard everything; the "
        "recording goes on.");
  }
  while (broadcaster_.TakeNotice(&why)) {
    // A password the server refused is asked for again at the next going on air.
    if (broadcaster_.State() == onair::AirState::kRefused) password_.clear();
    Say(wxString::FromUTF8(why));
  }
  // Shown before the timer may stop, so the last state does not stay stale on the lights.
  ShowState();
  if (!recorder_.Running() && !broadcaster_.Started()) tick_.Stop();
}

// Runs on each tick, changed or not, so the callbacks must bear being told the same again. Lights
// and callbacks are optional.
void OnAirControl::ShowState() {
  const bool on = recorder_.Running();
  if (lights_) lights_->ShowRecording(on, recorder_.RecordedMs());
  if (lights_) lights_->ShowAir(broadcaster_.State(), broadcaster_.OnAirMs());
  if (onRecordingShown) onRecordingShown(on);
  if (onAirShown) onAirShown(broadcaster_.Started());
}

void OnAirControl::Say(const wxString& text) {
  // Said after the step that found it: playing goes on meanwhile.
  wxWindow* parent = messages_;
  // Parent and text go in by copy, as Say has returned by the time the box opens.
  CallAfter([parent, text] { wxMessageBox(text, "Zarbel", wxOK | wxICON_WARNING, parent); });
}
