// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/onair/on_air_lights.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"

namespace {

// 1:02:03 for an hour and more, else 00:02:03: the hours always shown, so the light does
// not change its width at the first hour.
wxString HoursText(long ms) {
  // Whole seconds, rounded down: 3723000 ms is 3723 s, which gives 3723 / 3600 = 1, 3723 / 60 % 60
  // = 62 % 60 = 2 and 3723 % 60 = 3, so "01:02:03". The hours do not wrap at 24.
  const long seconds = ms / 1000;
  return wxString::Format("%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

OnAirLights::OnAirLights(wxWindow* parent)
    : wxControl(parent, ids::OnAirLights, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                wxDefaultValidator, "onAirLights") {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Without automatic resizing SetLabel leaves the size alone, so the width is decided in Show.
  recording_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE, "recordingLight");
  wxFont bold = recording_->GetFont();
  bold.MakeBold();
  recording_->SetFont(bold);
  recording_->SetForegroundColour(wxColour(0xd0, 0x10, 0x10));
  // No width while the light is out, but the height of a line of bold text, so the row does not
  // change its height when a light comes on.
  recording_->SetMinSize(wxSize(0, recording_->GetTextExtent("REC").y));
  accessible::Name(recording_, "Recording");
  row->Add(recording_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  air_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                          "airLight");
  air_->SetFont(bold);
  air_->SetMinSize(wxSize(0, air_->GetTextExtent("REC").y));
  accessible::Name(air_, "Broadcast");
  row->Add(air_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  SetSizerAndFit(row);
}

// An unchanged text ends here, so calls within the same second cost no layout.
void OnAirLights::Show(wxStaticText* light, const wxString& text, const wxString& widest) {
  if (light->GetLabel() == text) return;
  light->SetLabel(text);
  // Room for the widest text of its kind, so that the toolbar keeps its layout as the
  // time counts; none while the light is out, so that a narrow window stays narrow.
  const int width = text.empty() ? 0 : light->GetTextExtent(widest + "  ").x;
  // Counting time keeps the same `widest` and so the same width; the relayout below runs when a
  // light goes on, goes out or changes to a text of another width.
  if (light->GetMinSize().x == width) return;
  light->SetMinSize(wxSize(width, light->GetMinSize().y));
  // The order matters: the sizer first fits this control to the light's new width, that size
  // becomes the control's minimum, and then the toolbar lays its tools out anew around it.
  GetSizer()->SetSizeHints(this);
  SetMinSize(GetSize());
  if (auto* bar = dynamic_cast<wxToolBar*>(GetParent())) bar->Realize();
}

void OnAirLights::ShowRecording(bool on, long ms) {
  Show(recording_, on ? "REC " + HoursText(ms) : wxString(), "REC 00:00:00");
}

wxString OnAirLights::RecordingText() const { return recording_->GetLabel(); }

// `ms` counts in the on-air state alone. Off leaves the text empty, which puts the light out.
void OnAirLights::ShowAir(onair::AirState state, long ms) {
  wxString text;
  switch (state) {
    case onair::AirState::kOff:
      break;
    case onair::AirState::kConnecting:
      text = "CONNECTING...";
      break;
    case onair::AirState::kOnAir:
      text = "ON AIR " + HoursText(ms);
      break;
    case onair::AirState::kReconnecting:
      text = "RECONNECTING...";
      break;
    case onair::AirState::kRefused:
      text = "LOGIN REFUSED";
      break;
  }
  const wxColour colour =
      state == onair::AirState::kOnAir ? wxColour(0xd0, 0x10, 0x10) : wxColour(0xc0, 0x60, 0x00);
  if (air_->GetForegroundColour() != colour) air_->SetForegroundColour(colour);
  // The states without a clock reserve just their own text's width.
  Show(air_, text, state == onair::AirState::kOnAir ? wxString("ON AIR 00:00:00") : text);
}

wxString OnAirLights::AirText() const { return air_->GetLabel(); }
