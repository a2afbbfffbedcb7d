// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/onair/stream_options.h"

#include <wx/choice.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/widgets/accessible.h"

namespace {

// Saved by index, as in the recording options, but the tables differ: 1 means Opus here and Vorbis
// there, so an index must not be carried from one to the other. The bound in Load must follow this
// table's length.
constexpr onair::Format kFormats[] = {onair::Format::kVorbis, onair::Format::kOpus,
                                      onair::Format::kMp3};
// The first rate is the fallback for a saved one that is not listed.
constexpr int kBitrates[] = {64, 96, 128, 160, 192, 256, 320};

// Index 0 for a value the table lacks, so Load, Save and the choices get a valid index whatever
// was stored.
template <typename T, std::size_t N>
int IndexOf(const T (&values)[N], T value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<int>(i);
  }
  return 0;
}

// `otherwise` is returned when the key is missing; a key saved as empty gives an empty text.
std::string Text(wxConfigBase* config, const char* key, const std::string& otherwise) {
  return config->Read(key, wxString::FromUTF8(otherwise)).ToStdString(wxConvUTF8);
}

// The fields, by their window names, with their labels.
struct Field {
  // Serves twice: as the control's window name, and as the key by which TextOf finds the member it
  // edits.
  const char* name;
  const char* label;
};
// The order here is the order in the dialog. The port is a number with a control of its own, so it
// is not listed; StreamOptionsBox puts it in after "streamHost".
constexpr Field kTextFields[] = {{"streamHost", "Server:"},
                                 {"streamMount", "Mount:"},
                                 {"streamUser", "User:"},
                                 {"streamName", "Stream name:"},
                                 {"streamGenre", "Genre:"}};

// Points into `t`, so the result is valid as long as `t` is. Any name not tested for ends at the
// genre: a new text field needs a line here, or it would show and overwrite the genre.
std::string* TextOf(onair::StreamTarget& t, const std::string& name) {
  if (name == "streamHost") return &t.host;
  if (name == "streamMount") return &t.mount;
  if (name == "streamUser") return &t.user;
  if (name == "streamName") return &t.name;
  return &t.genre;
}

}  // namespace

StreamSettings StreamSettings::Load(wxConfigBase* config) {
  StreamSettings s;
  if (!config) return s;
  onair::StreamTarget& t = s.target;
  t.host = Text(config, "/Broadcast/host", t.host);
  t.port = static_cast<int>(config->ReadLong("/Broadcast/port", t.port));
  // A port outside 1 to 65535, such as 0 or 70000, becomes 8000; the spin control in the dialog
  // has the same range and the same starting value.
  if (t.port < 1 || t.port > 65535) t.port = 8000;
  t.mount = Text(config, "/Broadcast/mount", t.mount);
  t.user = Text(config, "/Broadcast/user", t.user);
  const long format = config->ReadLong("/Broadcast/format", 0);
  t.format = kFormats[format >= 0 && format < 3 ? format : 0];
  // A rate that is not in the table, say 100, becomes 64, the first one.
  t.bitrateKbps = kBitrates[IndexOf(
      kBitrates, static_cast<int>(config->ReadLong("/Broadcast/bitrate", t.bitrateKbps)))];
  t.name = Text(config, "/Broadcast/name", "");
  t.genre = Text(config, "/Broadcast/genre", "");
  return s;
}

// The keys and the order of the formats must match Load. The password has no key here, so it does
// not reach the configuration.
void StreamSettings::Save(wxConfigBase* config) const {
  if (!config) return;
  const onair::StreamTarget& t = target;
  config->Write("/Broadcast/host", wxString::FromUTF8(t.host));
  config->Write("/Broadcast/port", static_cast<long>(t.port));
  config->Write("/Broadcast/mount", wxString::FromUTF8(t.mount));
  config->Write("/Broadcast/user", wxString::FromUTF8(t.user));
  config->Write("/Broadcast/format", static_cast<long>(IndexOf(kFormats, t.format)));
  config->Write("/Broadcast/bitrate", static_cast<long>(t.bitrateKbps));
  config->Write("/Broadcast/name", wxString::FromUTF8(t.name));
  config->Write("/Broadcast/genre", wxString::FromUTF8(t.genre));
}

wxSizer* StreamOptionsBox(wxWindow* dialog) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, dialog, "Broadcast to an Icecast server (Ctrl+B)");
  wxWindow* in = box->GetStaticBox();
  // Four columns hold two pairs of label and control side by side; columns 1 and 3, the controls,
  // take up the extra width.
  auto* grid = new wxFlexGridSizer(4, 4, 2);
  grid->AddGrowableCol(1);
  grid->AddGrowableCol(3);
  // Puts in one label and control pair and derives the control's accessible name from the label:
  // "Server:" becomes "Stream server", while "Stream name:" already starts with the word and
  // becomes "Stream name". The label must hold a colon, since BeforeLast gives an empty text
  // without one.
  const auto add = [&](const char* label, wxWindow* control) {
    grid->Add(new wxStaticText(in, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    grid->Add(control, 1, wxEXPAND | wxALL, 2);
    wxString name = wxString(label).BeforeLast(':');
    if (!name.StartsWith("Stream")) name = "Stream " + name.Lower();
    accessible::Name(control, name);
  };
  for (const Field& f : kTextFields) {
    add(f.label, new wxTextCtrl(in, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, f.name));
    // Added straight after the server, so that both stand in the same row of the grid.
    if (std::string(f.name) == "streamHost")
      add("Port:", new wxSpinCtrl(in, wxID_ANY, "8000", wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 1, 65535, 8000, "streamPort"));
  }
  wxArrayString formats;
  // Table order again, so that a selection is an index into kFormats.
  for (onair::Format f : kFormats) formats.Add(onair::FormatName(f));
  add("Format:", new wxChoice(in, wxID_ANY, wxDefaultPosition, wxDefaultSize, formats, 0,
                              wxDefaultValidator, "streamFormat"));
  wxArrayString bitrates;
  for (int b : kBitrates) bitrates.Add(wxString::Format("%d kbit/s", b));
  add("Bitrate:", new wxChoice(in, wxID_ANY, wxDefaultPosition, wxDefaultSize, bitrates, 0,
                               wxDefaultValidator, "streamBitrate"));
  box->Add(grid, 0, wxEXPAND);
  box->Add(new wxStaticText(in, wxID_ANY,
                            "The password is asked for when going on air (or taken from "
                            "ZARBEL_STREAM_PASSWORD), kept for this run only and never "
                            "written down."),
           0, wxALL, 5);
  return box;
}

void ShowStreamOptions(wxWindow* dialog, const StreamSettings& settings) {
  // A copy, because TextOf needs a target it may hand out for writing.
  onair::StreamTarget t = settings.target;
  for (const Field& f : kTextFields) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(f.name)))
      text->SetValue(wxString::FromUTF8(*TextOf(t, f.name)));
  }
  if (auto* port = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow("streamPort")))
    port->SetValue(t.port);
  if (auto* format = dynamic_cast<wxChoice*>(dialog->FindWindow("streamFormat")))
    format->SetSelection(IndexOf(kFormats, t.format));
  if (auto* bitrate = dynamic_cast<wxChoice*>(dialog->FindWindow("streamBitrate")))
    bitrate->SetSelection(IndexOf(kBitrates, t.bitrateKbps));
}

// Starts from the settings passed in, so a member without a control, or whose control is not
// found, comes back unchanged.
StreamSettings ReadStreamOptions(wxWindow* dialog, StreamSettings settings) {
  onair::StreamTarget& t = settings.target;
  for (const Field& f : kTextFields) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(f.name)))
      *TextOf(t, f.name) = text->GetValue().ToStdString(wxConvUTF8);
  }
  // Needs no range check: the spin control keeps to 1 to 65535.
  if (auto* port = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow("streamPort")))
    t.port = port->GetValue();
  if (auto* format = dynamic_cast<wxChoice*>(dialog->FindWindow("streamFormat"))) {
    // -1, for no selection, keeps the earlier format; the bitrate below is treated alike.
    if (format->GetSelection() >= 0) t.format = kFormats[format->GetSelection()];
  }
  if (auto* bitrate = dynamic_cast<wxChoice*>(dialog->FindWindow("streamBitrate"))) {
    if (bitrate->GetSelection() >= 0) t.bitrateKbps = kBitrates[bitrate->GetSelection()];
  }
  return settings;
}
