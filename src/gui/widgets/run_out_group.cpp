// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/run_out_group.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "gui/widgets/ids.h"
#include "gui/widgets/time_readout.h"

// Builds the titled box with a bold countdown and, beside it, the two end times stacked in a
// column. The controls are children of the parent window, while the returned sizer is left to the
// caller to place.
wxSizer* RunOutGroup(wxWindow* parent) {
  auto* box =
      new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, "Next hand-over"), wxHORIZONTAL);
  auto* countdown = new TimeReadout(parent, ids::Countdown, "--:--", wxALIGN_CENTRE_HORIZONTAL);
  // The font comes before every measurement below: the best size and FitTo both depend on it.
  countdown->SetFont(countdown->GetFont().Scaled(2.4f).Bold());
  // Sized for the large font: as high as its text, as wide as three digits of minutes.
  countdown->InvalidateBestSize();
  countdown->SetMinSize(countdown->GetBestSize());
  // Changes only the width and keeps the minimum height set just above, so it has to come second.
  countdown->FitTo("000:00");
  countdown->SetToolTip("Time to the next hand-over of automatic crossfade");
  box->Add(countdown, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 4);
  auto* ends = new wxBoxSizer(wxVERTICAL);
  for (int id : {ids::LeftEnds, ids::RightEnds}) {
    auto* text = new TimeReadout(parent, id, id == ids::LeftEnds ? "Left empty" : "Right empty",
                                 wxALIGN_LEFT);
    // A sample of the longest text, not one to show: FitTo measures it with the widest digit in
    // place of each digit.
    text->FitTo("Right ends 00:00:00 + 00000 unknown");
    text->SetToolTip("When the playlist runs out if played through from its current track");
    ends->Add(text, 0, wxLEFT | wxRIGHT, 4);
  }
  box->Add(ends, 0, wxALIGN_CENTRE_VERTICAL | wxBOTTOM, 4);
  return box;
}
