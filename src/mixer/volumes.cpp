// Deck volumes through the crossfader, the master volume, automatic crossfade and the
// early start of the other deck.
#include <wx/slider.h>

#include "app/frame.h"
#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "mixer/gain_law.h"
#include "ui/ids.h"
#include "ui/main_panel.h"

namespace {

CrossfaderPosition PositionOf(const wxSlider* crossfader) {
  CrossfaderPosition position;
  if (crossfader) {
    position.value = crossfader->GetValue();
    position.min = crossfader->GetMin();
    position.max = crossfader->GetMax();
  }
  return position;
}

bool Plays(MySoundSource* track) { return track && track->IsPlaying(); }

}  // namespace

void MyFrame::ApplyDeckVolume(int deck) {
  const bool left = IsLeftDeckCode(deck);
  // While a deck's fades run (automatic crossfade, or a hand-over by "fade now") they shape
  // its level as automatic crossfade does: the crossfader is left out until they are over.
  const double factor = CrossfaderFactor(
      left, PositionOf(dynamic_cast<wxSlider*>(Control(ids::Crossfader))),
      FadesRun(left ? kLeft : kRight));
  MySoundSource* track = m_current[left ? 0 : 1];
  if (!track) return;
  auto* slider = dynamic_cast<wxSlider*>(Control(left ? ids::LeftVolume : ids::RightVolume));
  if (!slider) return;
  int volume = DeckVolume(slider->GetValue(), factor);
  // Inside a fade window the fade decides, also between two ticks: a track that starts a
  // fade-in begins silent instead of at its slider volume until the deck's first tick, and
  // a seek or a slider move during a fade does not jump to the slider volume.
  if (FadesRun(left ? kLeft : kRight) && track->stream) {
    const long t = track->GetTime();
    volume = FadedVolume(DeckFades(left ? kLeft : kRight, t, HandOverRemaining(track, t)), volume);
  }
  track->SetVolume(volume);
}

void MyFrame::SetCrossfader(int code) {
  if (auto* crossfader = dynamic_cast<wxSlider*>(Control(ids::Crossfader))) {
    crossfader->SetValue(CrossfaderTarget(code, PositionOf(crossfader)));
  }
  ApplyDeckVolume(kLeft);
  ApplyDeckVolume(kRight);
}

void MyFrame::SetAutoCrossfade(bool on) {
  const bool mixer = IsChecked(ids::ShowMixer);
  SetToggle(ids::AutoCrossfade, ids::ToolAutoCrossfade, on,
            on ? "Auto crossfade OFF (Ctrl-A)" : "Auto crossfade ON (Ctrl-A)");
  for (wxSizer* group : g_panelGroups.fade) {
    if (group) group->ShowItems(on && mixer);
  }
  if (mixer) {
    if (Plays(m_current[0])) {
      SetCrossfader(kLeft);
    } else if (Plays(m_current[1])) {
      SetCrossfader(kRight);
    } else {
      SetCrossfader(ids::SetCenter);
    }
  } else {
    ResetFadeTypes();
    SetCrossfader(kLeft);
  }
  if (g_panelGroups.crossfader) g_panelGroups.crossfader->ShowItems(!on && mixer);
  RefitFrame();
}

void MyFrame::SetMasterVolumeVisible(bool show) {
  if (g_panelGroups.masterVolume) g_panelGroups.masterVolume->ShowItems(show);
  SetToggle(ids::ShowMasterVolume, ids::ToolMasterVolume, show,
            show ? "Hide master volume (Ctrl-V)" : "Show master volume (Ctrl-V)");
  RefitFrame();
}

void MyFrame::EarlyStartStep(int deck, long r) {
  const int other = deck == kLeft ? kRight : kLeft;
  const int fadeIn = m_fadeLength[other == kLeft ? kLeftFadeIn : kRightFadeIn];
  if (r >= fadeIn) return;
  MySoundSource* waiting = m_current[other - 1];
  // The left deck only hands over to a right deck that has played before; the right
  // deck also wakes a left deck that never played.
  const bool start = deck == kLeft ? waiting && !waiting->IsPlaying() : !Plays(waiting);
  if (!start) return;
  if (MySoundSource* next = NextOnDeck(other)) PlayOnDeck(next, other, true);
}

void MyFrame::OnCrossfader(wxCommandEvent& event) {
  SetCrossfader(event.GetId());
  if (auto* crossfader = dynamic_cast<wxSlider*>(Control(ids::Crossfader))) {
    crossfader->SetToolTip(CrossfaderToolTip(PositionOf(crossfader)));
  }
}

void MyFrame::OnDeckVolume(wxCommandEvent& event) {
  ApplyDeckVolume(event.GetId());
  if (auto* slider = dynamic_cast<wxSlider*>(Control(event.GetId()))) {
    slider->SetToolTip(PercentToolTip(slider->GetValue(), slider->GetMax()));
  }
}

void MyFrame::OnMasterVolume(wxCommandEvent&) {
  auto* slider = dynamic_cast<wxSlider*>(Control(ids::MasterVolume));
  if (!slider) return;
  FSOUND_SetSFXMasterVolume(MasterVolumeOf(slider->GetValue(), slider->GetMax()));
  slider->SetToolTip(PercentToolTip(slider->GetValue(), slider->GetMax()));
  DesktopChanged();
}

void MyFrame::OnAutoCrossfadeMenu(wxCommandEvent&) { SetAutoCrossfade(IsChecked(ids::AutoCrossfade)); }

void MyFrame::OnAutoCrossfadeTool(wxCommandEvent&) {
  SetAutoCrossfade(GetToolBar()->GetToolState(ids::ToolAutoCrossfade));
}

void MyFrame::OnShowMasterVolumeMenu(wxCommandEvent&) {
  SetMasterVolumeVisible(IsChecked(ids::ShowMasterVolume));
}

void MyFrame::OnShowMasterVolumeTool(wxCommandEvent&) {
  SetMasterVolumeVisible(GetToolBar()->GetToolState(ids::ToolMasterVolume));
}
