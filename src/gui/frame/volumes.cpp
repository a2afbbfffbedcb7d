// Deck volumes through the crossfader, the master volume, automatic crossfade and the
// early start of the other deck.
#include <wx/slider.h>

#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/main_panel.h"
#include "rules/mix/gain_law.h"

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

void MyFrame::ApplyDeckVolume(int code) {
  const Deck& deck = DeckOf(code);
  const int side = deck.side();
  // While a deck's fades run (automatic crossfade, or a hand-over by "fade now") they shape
  // its level as automatic crossfade does: the crossfader is left out until they are over.
  const double factor = CrossfaderFactor(side == kLeft, PositionOf(m_crossfader), FadesRun(side));
  MySoundSource* track = deck.current;
  if (!track) return;
  const wxSlider* slider = deck.widgets().volume;
  if (!slider) return;
  int volume = DeckVolume(slider->GetValue(), factor);
  // Inside a fade window the fade decides, also between two ticks: a track that starts a
  // fade-in begins silent instead of at its slider volume until the deck's first tick, and
  // a seek or a slider move during a fade does not jump to the slider volume.
  if (FadesRun(side) && track->stream) {
    const long t = track->GetTime();
    volume = FadedVolume(DeckFades(side, t, HandOverRemaining(track, t)), volume);
  }
  track->SetVolume(volume);
}

void MyFrame::SetCrossfader(int code) {
  if (m_crossfader) {
    m_crossfader->SetValue(CrossfaderTarget(code, PositionOf(m_crossfader)));
  }
  ApplyDeckVolume(kLeft);
  ApplyDeckVolume(kRight);
}

void MyFrame::SetAutoCrossfade(bool on) {
  const bool mixer = IsChecked(ids::ShowMixer);
  SetToggle(ids::AutoCrossfade, ids::ToolAutoCrossfade, on,
            on ? "Auto crossfade OFF (Ctrl-A)" : "Auto crossfade ON (Ctrl-A)");
  for (const Deck& deck : m_decks) {
    for (wxSizer* group : {deck.groups.fadeIn, deck.groups.fadeOut}) {
      if (group) group->ShowItems(on && mixer);
    }
  }
  if (mixer) {
    if (Plays(DeckOf(kLeft).current)) {
      SetCrossfader(kLeft);
    } else if (Plays(DeckOf(kRight).current)) {
      SetCrossfader(kRight);
    } else {
      SetCrossfader(ids::SetCenter);
    }
  } else {
    ResetFadeTypes();
    SetCrossfader(kLeft);
  }
  if (m_groups.crossfader) m_groups.crossfader->ShowItems(!on && mixer);
  RefitFrame();
  HurryTicks();
}

void MyFrame::SetMasterVolumeVisible(bool show) {
  if (m_groups.masterVolume) m_groups.masterVolume->ShowItems(show);
  SetToggle(ids::ShowMasterVolume, ids::ToolMasterVolume, show,
            show ? "Hide master volume (Ctrl-V)" : "Show master volume (Ctrl-V)");
  RefitFrame();
}

void MyFrame::EarlyStartStep(int deck, long r) {
  const int other = DeckOf(deck).other();
  if (r >= DeckOf(other).fadeIn().length) return;
  MySoundSource* waiting = DeckOf(other).current;
  // The left deck only hands over to a right deck that has played before; the right
  // deck also wakes a left deck that never played.
  const bool start = deck == kLeft ? waiting && !waiting->IsPlaying() : !Plays(waiting);
  if (!start) return;
  if (MySoundSource* next = NextOnDeck(other)) PlayOnDeck(next, other, true);
}

void MyFrame::OnCrossfader(wxCommandEvent& event) {
  SetCrossfader(event.GetId());
  if (m_crossfader) {
    m_crossfader->SetToolTip(CrossfaderToolTip(PositionOf(m_crossfader)));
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
