// Fades: the curve tables, the fade step of a deck's tick, the fade-type pictures and the
// four fade-length fields.
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include <memory>
#include <utility>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/shown_value.h"
#include "rules/mix/gain_law.h"

namespace {

void ShowPicture(wxBitmapButton* button, const wxBitmap& picture) {
  if (!button) return;
  NotePicture(button, 0);
  button->SetBitmapLabel(picture);
  button->SetBitmapSelected(picture);
  button->Refresh();
}

wxString SecondsText(int ms) { return wxString::Format("%d", ms / 1000); }

}  // namespace

void MyFrame::BuildFadeCurves() {
  int n = 100;
  if (m_crossfader) {
    n = m_crossfader->GetMax() - m_crossfader->GetMin();
  }
  m_curves = std::make_unique<FadeCurves>(BuildFadeTables(n));
}

double MyFrame::CurveValue(const FadeTable& table, int type, long e, long d) const {
  return CurveAt(table, type, e, d);
}

FadeStepResult MyFrame::DeckFades(int code, long t, long r) const {
  if (!m_curves) return {};
  const Deck& deck = DeckOf(code);
  return ComputeFadeStep(*m_curves, {deck.fadeIn().type, deck.fadeIn().length},
                         {deck.fadeOut().type, deck.fadeOut().length}, t,
                         HandoverRemaining(deck.handover, t, r));
}

void MyFrame::FadeStep(int code, MySoundSource* track, long t, long r) {
  if (!track) return;
  Deck& deck = DeckOf(code);
  const FadeStepResult step = DeckFades(code, t, r);
  // A fade scales the deck's own level (fades run only with automatic crossfade, where
  // the crossfader leaves the deck slider as it is).
  const wxSlider* slider = deck.widgets().volume;
  if ((step.inRuns || step.outRuns) && slider) {
    track->SetVolume(FadedVolume(step, DeckVolume(slider->GetValue(), 1.0)));
  }
  UpdateFadeImage(deck.widgets().fadeInType, true, deck.fadeIn().type, &deck.fadeIn().active,
                  !step.inRuns);
  UpdateFadeImage(deck.widgets().fadeOutType, false, deck.fadeOut().type, &deck.fadeOut().active,
                  !step.outRuns);
  // Outside both windows the deck plays at its own volume again; otherwise the last
  // fade-in tick (252 of 255 on a 5 s linear fade) would stay until the slider moved.
  if (!step.inRuns && !step.outRuns) ApplyDeckVolume(code);
}

void MyFrame::UpdateFadeImage(wxBitmapButton* button, bool fadeIn, int type, bool* flag,
                              bool resting) {
  if (!IsChecked(ids::ShowMixer)) return;
  const int index = FadePictureIndex(fadeIn, type);
  if (resting) {
    if (!*flag) return;
    *flag = false;
    ShowPicture(button, FadePicture(index, false));
    return;
  }
  // Every tick of a running fade: the type may have changed since the last one. The
  // picture is made and set only when it does.
  *flag = true;
  const auto key = static_cast<std::uintptr_t>(index) + 1;
  if (ShowsPicture(button, key)) return;
  ShowPicture(button, FadePicture(index, true));
  NotePicture(button, key);
}

void MyFrame::ResetFadeTypes() {
  for (Deck& deck : m_decks) {
    deck.fadeIn().type = 0;
    deck.fadeOut().type = 0;
    ShowPicture(deck.widgets().fadeInType, FadePicture(0, false));
    ShowPicture(deck.widgets().fadeOutType, FadePicture(0, false));
  }
}

void MyFrame::RefillEmptyFadeFields(int code) {
  Deck& deck = DeckOf(code);
  if (!deck.refillFadeFields) return;  // no field was emptied since the last refill
  deck.refillFadeFields = false;
  const std::pair<wxComboBox*, const DeckFade*> fields[2] = {
      {deck.widgets().fadeInLength, &deck.fadeIn()},
      {deck.widgets().fadeOutLength, &deck.fadeOut()}};
  for (const auto& [field, fade] : fields) {
    if (field && field->GetValue().empty()) field->ChangeValue(SecondsText(fade->length));
  }
}

DeckFade& MyFrame::FadeOfLengthField(int id) {
  Deck& deck = DeckOf(id);
  return id == deck.controls().fadeInLength ? deck.fadeIn() : deck.fadeOut();
}

void MyFrame::OnFadeLengthText(wxCommandEvent& event) {
  DeckFade& fade = FadeOfLengthField(event.GetId());
  const wxString text = event.GetString();
  // An emptied field is being edited; the deck's next tick puts the stored value back.
  if (text.empty()) {
    DeckOf(event.GetId()).refillFadeFields = true;
    return;
  }
  auto* field = dynamic_cast<wxComboBox*>(Control(event.GetId()));
  bool limited = false;
  HurryTicks();
  if (ParseFadeLength(text.ToStdString(), &fade.length, &limited)) {
    if (limited && field) field->ChangeValue(SecondsText(fade.length));
  } else if (field) {
    field->ChangeValue(SecondsText(fade.length));
  }
}

void MyFrame::OnFadeLengthSelect(wxCommandEvent& event) {
  ParseFadeLength(event.GetString().ToStdString(), &FadeOfLengthField(event.GetId()).length);
  HurryTicks();
}
