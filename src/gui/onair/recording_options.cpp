// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/onair/recording_options.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gui/widgets/accessible.h"

namespace {

// The order is part of the saved configuration: Save writes an index into this table and the
// choice lists the formats in the same order. A format put in before others would change the
// meaning of settings already saved; the bound in Load must follow the table's length.
constexpr onair::Format kFormats[] = {onair::Format::kFlac, onair::Format::kVorbis,
                                      onair::Format::kOpus, onair::Format::kMp3};
// Saved by value, not by index, so rates may be put in anywhere but first: the first one is what
// an unknown rate falls back to.
constexpr int kBitrates[] = {96, 128, 160, 192, 256, 320};

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The text of the desktop's user-dirs.dirs. A relative XDG_CONFIG_HOME is ignored like an unset
// one: with home "/home/a" both read "/home/a/.config/user-dirs.dirs". A file that cannot be
// opened gives an empty text, not an error.
std::string UserDirsText(const std::string& home) {
  const std::string config = Env("XDG_CONFIG_HOME");
  std::ifstream in((config.empty() || config[0] != '/' ? home + "/.config" : config) +
                   "/user-dirs.dirs");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A value the table lacks gives index 0, not the nearest one, so the result can be used as an
// index or a selection without a check.
template <typename T, std::size_t N>
int IndexOf(const T (&values)[N], T value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

RecordingSettings RecordingSettings::Load(wxConfigBase* config) {
  RecordingSettings s;
  if (!config) return s;
  s.folder = config->Read("/Recording/folder", "").ToStdString(wxConvUTF8);
  const long format = config->ReadLong("/Recording/format", 0);
  // A saved index outside the table, such as -1 or 7, becomes the first format, FLAC.
  s.format = kFormats[format >= 0 && format < 4 ? format : 0];
  const long bitrate = config->ReadLong("/Recording/bitrate", s.bitrateKbps);
  // Going through the table keeps the bitrate to one the choice can show: 192 stays 192, while 200
  // is not listed and becomes 96. A missing key keeps the default, 192.
  s.bitrateKbps = kBitrates[IndexOf(kBitrates, static_cast<int>(bitrate))];
  return s;
}

// An empty folder is written as empty, so the default is worked out anew in later runs instead of
// being fixed to today's path.
void RecordingSettings::Save(wxConfigBase* config) const {
  if (!config) return;
  config->Write("/Recording/folder", wxString::FromUTF8(folder));
  config->Write("/Recording/format", static_cast<long>(IndexOf(kFormats, format)));
  config->Write("/Recording/bitrate", static_cast<long>(bitrateKbps));
}

// Worked out at each call from the environment and user-dirs.dirs while no folder is chosen, so it
// reads a file; nothing is cached.
std::string RecordingSettings::Folder() const {
  if (!folder.empty()) return folder;
  const std::string home = Env("HOME");
  return onair::DefaultRecordingFolder(Env("XDG_MUSIC_DIR"), UserDirsText(home), home);
}

// Builds the controls with placeholder values; ShowRecordingOptions fills them in. The window
// names given here are how the show and read functions find them, so a name must be changed in all
// three.
wxSizer* RecordingOptionsBox(wxWindow* dialog) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, dialog, "Recording the mix (Ctrl+R)");
  auto* folder = new wxBoxSizer(wxHORIZONTAL);
  folder->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Folder:"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  auto* picker = new wxDirPickerCtrl(box->GetStaticBox(), wxID_ANY, "", "Folder for recordings",
                                     wxDefaultPosition, wxDefaultSize, wxDIRP_USE_TEXTCTRL,
                                     wxDefaultValidator, "recordFolder");
  if (picker->GetTextCtrl()) accessible::Name(picker->GetTextCtrl(), "Folder for recordings");
  folder->Add(picker, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  box->Add(folder, 0, wxEXPAND);
  auto* format = new wxBoxSizer(wxHORIZONTAL);
  format->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Format:"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxArrayString formats;
  // Added in table order, so that a selection in the choice is an index into kFormats; the
  // bitrates below do the same with kBitrates.
  for (onair::Format f : kFormats) formats.Add(onair::FormatName(f));
  format->Add(new wxChoice(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, formats,
                           0, wxDefaultValidator, "recordFormat"),
              0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  format->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Bitrate (lossy formats):"), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxArrayString bitrates;
  for (int b : kBitrates) bitrates.Add(wxString::Format("%d kbit/s", b));
  format->Add(new wxChoice(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           bitrates, 0, wxDefaultValidator, "recordBitrate"),
              0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  box->Add(format, 0, wxEXPAND);
  return box;
}

// A control that is not found, or is of another type, is skipped. The folder shown is the one in
// use, so the default appears as a real path rather than as an empty field.
void ShowRecordingOptions(wxWindow* dialog, const RecordingSettings& settings) {
  if (auto* folder = dynamic_cast<wxDirPickerCtrl*>(dialog->FindWindow("recordFolder")))
    folder->SetPath(wxString::FromUTF8(settings.Folder()));
  if (auto* format = dynamic_cast<wxChoice*>(dialog->FindWindow("recordFormat")))
    format->SetSelection(IndexOf(kFormats, settings.format));
  if (auto* bitrate = dynamic_cast<wxChoice*>(dialog->FindWindow("recordBitrate")))
    bitrate->SetSelection(IndexOf(kBitrates, settings.bitrateKbps));
}

// `settings` comes in as the starting point: whatever the dialog has no control or no selection
// for keeps its value.
RecordingSettings ReadRecordingOptions(wxWindow* dialog, RecordingSettings settings) {
  if (auto* folder = dynamic_cast<wxDirPickerCtrl*>(dialog->FindWindow("recordFolder"))) {
    const std::string chosen = folder->GetPath().ToStdString(wxConvUTF8);
    // The default stays the default (it follows the music folder) until another is chosen.
    settings.folder = chosen == RecordingSettings{}.Folder() ? std::string() : chosen;
  }
  if (auto* format = dynamic_cast<wxChoice*>(dialog->FindWindow("recordFormat"))) {
    // With nothing selected the choice returns -1, which would index before the table.
    if (format->GetSelection() >= 0) settings.format = kFormats[format->GetSelection()];
  }
  if (auto* bitrate = dynamic_cast<wxChoice*>(dialog->FindWindow("recordBitrate"))) {
    if (bitrate->GetSelection() >= 0) settings.bitrateKbps = kBitrates[bitrate->GetSelection()];
  }
  return settings;
}
