#include "gui/onair/on_air_lights.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"

namespace {

// 1:02:03 for an hour and more, else 00:02:03: the hours always shown, so the light does
// not change its width at the first hour.
wxString HoursText(long ms) {
  const long seconds = ms / 1000;
  return wxString::Format("%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

OnAirLights::OnAirLights(wxWindow* parent)
    : wxControl(parent, ids::OnAirLights, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                wxDefaultValidator, "onAirLights") {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  recording_ = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE, "recordingLight");
  wxFont bold = recording_->GetFont();
  bold.MakeBold();
  recording_->SetFont(bold);
  recording_->SetForegroundColour(wxColour(0xd0, 0x10, 0x10));
  // Room for the longest text, so that the toolbar keeps its layout as it counts.
  recording_->SetMinSize(recording_->GetTextExtent("REC 00:00:00  "));
  accessible::Name(recording_, "Recording");
  row->Add(recording_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  SetSizerAndFit(row);
}

void OnAirLights::ShowRecording(bool on, long ms) {
  const wxString text = on ? "REC " + HoursText(ms) : wxString();
  if (recording_->GetLabel() != text) recording_->SetLabel(text);
}

wxString OnAirLights::RecordingText() const { return recording_->GetLabel(); }
