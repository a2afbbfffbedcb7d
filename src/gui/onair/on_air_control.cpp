#include "gui/onair/on_air_control.h"

#include <sys/stat.h>
#include <wx/config.h>
#include <wx/msgdlg.h>

#include <ctime>

#include "audio/decoder.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/onair/on_air_lights.h"
#include "gui/session_store.h"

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
  for (int n = 2; Exists(path) || Exists(onair::WithExtension(path, ".cue")); ++n)
    path = folder + "/" + onair::WithExtension(name, "") + " (" + std::to_string(n) + ")" +
           onair::ExtensionOf(format);
  return path;
}

// The track's artist and title; a track without a title is named by its file.
void NamesOf(MySoundSource& track, std::string* performer, std::string* title) {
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
      tick_(this) {
  Bind(wxEVT_TIMER, &OnAirControl::OnTick, this);
}

OnAirControl::~OnAirControl() {
  tick_.Stop();
  recorder_.Stop();
}

void OnAirControl::SaveSettings() const { settings_.Save(TheSessionStore()); }

void OnAirControl::ToggleRecording() {
  if (recorder_.Running()) {
    StopRecording();
    return;
  }
  StartRecording(FreeRecordingPath(settings_.Folder(), settings_.format));
}

bool OnAirControl::StartRecording(const std::string& path) {
  const onair::Format format = onair::FormatOfName(path).value_or(settings_.format);
  std::string error;
  const bool started = recorder_.Start(path, format, settings_.bitrateKbps, &error);
  if (!started)
    Say("The mix cannot be recorded:\n" + wxString::FromUTF8(error) +
        "\n\nChoose another folder in Options.");
  ShowState();
  if (started) tick_.Start(kTickMs);
  return started;
}

void OnAirControl::StopRecording() {
  recorder_.Stop();
  tick_.Stop();
  ShowState();
}

void OnAirControl::TrackHeard(MySoundSource& track, long inMs) {
  std::string performer, title;
  NamesOf(track, &performer, &title);
  const auto& tap = zarbel::audio::Program(zarbel::audio::ProgramUse::kRecording);
  const std::uint64_t at =
      tap.MixedFrames() +
      static_cast<std::uint64_t>(std::max(0L, inMs) * zarbel::audio::kMixRate / 1000);
  recorder_.TrackHeard(performer, title, at);
}

void OnAirControl::OnTick(wxTimerEvent&) {
  std::string why;
  if (recorder_.TakeFailure(&why)) {
    recorder_.Stop();
    tick_.Stop();
    Say("The recording of the mix stopped:\n" + wxString::FromUTF8(why) +
        "\n\nWhat was recorded until then is kept; playing goes on.");
  }
  ShowState();
}

void OnAirControl::ShowState() {
  const bool on = recorder_.Running();
  if (lights_) lights_->ShowRecording(on, recorder_.RecordedMs());
  if (onRecordingShown) onRecordingShown(on);
}

void OnAirControl::Say(const wxString& text) {
  // Said after the step that found it: playing goes on meanwhile.
  wxWindow* parent = messages_;
  CallAfter([parent, text] { wxMessageBox(text, "Zarbel", wxOK | wxICON_WARNING, parent); });
}
