// SPDX-License-Identifier: GPL-3.0-or-later
// The crossfader, the deck and master volumes and automatic crossfade: the window's
// controls push their values into the decks.
#include <wx/slider.h>

#include "audio/fmod_api.h"
#include "gui/frame/frame.h"
#include "gui/widgets/deck_controls.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/main_panel.h"
#include "rules/mix/gain_law.h"

// Carries slider, button, menu and toolbar events into the mix, the decks and the sound library,
// then brings tooltips and layout into step. The menu and tool handlers read the state their
// control already has after the click and hand it to a shared setter, which updates the other
// control. Startup calls the same setters directly.
void MyFrame::SetAutoCrossfade(bool on) {
  const bool mixer = m_mix->Modes().mixer;
  SetToggle(ids::AutoCrossfade, ids::ToolAutoCrossfade, on,
            on ? "Auto crossfade OFF (Ctrl-A)" : "Auto crossfade ON (Ctrl-A)");
  for (const Deck& deck : m_decks) {
    for (wxSizer* group : {deck.groups.fadeIn, deck.groups.fadeOut}) {
      if (group) group->ShowItems(on && mixer);
    }
  }
  m_mix->SetAutoCrossfade(on);
  // With the mixer on, the fade groups and the crossfader take turns: on shows the fades, off the
  // crossfader. With it off both stay hidden, so the mixer mode must be set before this call.
  if (m_groups.crossfader) m_groups.crossfader->ShowItems(!on && mixer);
  RefitFrame();
}

void MyFrame::SetMasterVolumeVisible(bool show) {
  if (m_groups.masterVolume) m_groups.masterVolume->ShowItems(show);
  SetToggle(ids::ShowMasterVolume, ids::ToolMasterVolume, show,
            show ? "Hide master volume (Ctrl-V)" : "Show master volume (Ctrl-V)");
  RefitFrame();
}

void MyFrame::OnCrossfader(wxCommandEvent& event) {
  if (!m_crossfader) return;
  if (event.GetId() == ids::Crossfader) {
    m_mix->SetCrossfaderValue(m_crossfader->GetValue());
  } else {
    m_mix->MoveCrossfader(CrossfaderMoveOf(event.GetId()));  // a preset button
  }
  // Read back from the mix, as a preset button brings no slider value of its own.
  m_crossfader->SetToolTip(CrossfaderToolTip(m_mix->Crossfader()));
}

void MyFrame::OnDeckVolume(wxCommandEvent& event) {
  auto* slider = dynamic_cast<wxSlider*>(Control(event.GetId()));
  if (!slider) return;
  m_mix->At(DeckOf(event.GetId()).side()).SetVolume(slider->GetValue());
  slider->SetToolTip(PercentToolTip(slider->GetValue(), slider->GetMax()));
}

// The event goes unread: the slider itself is asked, so startup can pass a made-up event to apply
// the initial volume.
void MyFrame::OnMasterVolume(wxCommandEvent&) { MasterVolumeMoved(); }

void MyFrame::MasterVolumeMoved() {
  auto* slider = dynamic_cast<wxSlider*>(Control(ids::MasterVolume));
  if (!slider) return;
  FSOUND_SetSFXMasterVolume(MasterVolumeOf(slider->GetValue(), slider->GetMax()));
  slider->SetToolTip(PercentToolTip(slider->GetValue(), slider->GetMax()));
  DesktopChanged();
}

void MyFrame::OnAutoCrossfadeMenu(wxCommandEvent&) {
  SetAutoCrossfade(IsChecked(ids::AutoCrossfade));
}

void MyFrame::OnAutoCrossfadeTool(wxCommandEvent&) {
  SetAutoCrossfade(GetToolBar()->GetToolState(ids::ToolAutoCrossfade));
}

void MyFrame::OnShowMasterVolumeMenu(wxCommandEvent&) {
  SetMasterVolumeVisible(IsChecked(ids::ShowMasterVolume));
}

void MyFrame::OnShowMasterVolumeTool(wxCommandEvent&) {
  SetMasterVolumeVisible(GetToolBar()->GetToolState(ids::ToolMasterVolume));
}
