// Fades: the curve tables, the fade step of a deck's tick, the fade-type pictures and the
// four fade-length fields.
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include "app/frame.h"
#include "audio/sound_source.h"
#include "mixer/gain_law.h"
#include "ui/ids.h"
#include "ui/pictures.h"
#include "ui/shown_value.h"

namespace {

constexpr int kTypeButton[4] = {ids::LeftFadeInType, ids::LeftFadeOutType, ids::RightFadeInType,
                                ids::RightFadeOutType};
constexpr int kLengthField[4] = {ids::LeftFadeInLength, ids::LeftFadeOutLength,
                                 ids::RightFadeInLength, ids::RightFadeOutLength};

int SlotOfLengthField(int id) {
  switch (id) {
    case ids::LeftFadeInLength:
      return kLeftFadeIn;
    case ids::LeftFadeOutLength:
      return kLeftFadeOut;
    case ids::RightFadeInLength:
      return kRightFadeIn;
    default:
      return kRightFadeOut;
  }
}

bool IsFadeInButton(int id) { return id == ids::LeftFadeInType || id == ids::RightFadeInType; }

void ShowPicture(wxWindow* control, const wxBitmap& picture) {
  auto* button = dynamic_cast<wxBitmapButton*>(control);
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
  if (auto* crossfader = dynamic_cast<wxSlider*>(Control(ids::Crossfader))) {
    n = crossfader->GetMax() - crossfader->GetMin();
  }
  delete m_curves;
  m_curves = new FadeCurves(BuildFadeTables(n));
}

double MyFrame::CurveValue(const FadeTable& table, int type, long e, long d) const {
  return CurveAt(table, type, e, d);
}

FadeStepResult MyFrame::DeckFades(int deck, long t, long r) const {
  if (!m_curves) return {};
  const int in = deck == kLeft ? kLeftFadeIn : kRightFadeIn;
  const int out = deck == kLeft ? kLeftFadeOut : kRightFadeOut;
  return ComputeFadeStep(*m_curves, {m_fadeType[in], m_fadeLength[in]},
                         {m_fadeType[out], m_fadeLength[out]}, t,
                         HandoverRemaining(m_handover[deck == kLeft ? 0 : 1], t, r));
}

void MyFrame::FadeStep(int deck, MySoundSource* track, long t, long r) {
  if (!track) return;
  const int in = deck == kLeft ? kLeftFadeIn : kRightFadeIn;
  const int out = deck == kLeft ? kLeftFadeOut : kRightFadeOut;
  const FadeStepResult step = DeckFades(deck, t, r);
  // A fade scales the deck's own level (fades run only with automatic crossfade, where
  // the crossfader leaves the deck slider as it is).
  auto* slider = dynamic_cast<wxSlider*>(Control(deck == kLeft ? ids::LeftVolume : ids::RightVolume));
  if ((step.inRuns || step.outRuns) && slider) {
    track->SetVolume(FadedVolume(step, DeckVolume(slider->GetValue(), 1.0)));
  }
  UpdateFadeImage(kTypeButton[in], m_fadeType[in], &m_fadeActive[in], !step.inRuns);
  UpdateFadeImage(kTypeButton[out], m_fadeType[out], &m_fadeActive[out], !step.outRuns);
  // Outside both windows the deck plays at its own volume again; otherwise the last
  // fade-in tick (252 of 255 on a 5 s linear fade) would stay until the slider moved.
  if (!step.inRuns && !step.outRuns) ApplyDeckVolume(deck);
}

void MyFrame::UpdateFadeImage(int buttonId, int type, bool* flag, bool resting) {
  if (!IsChecked(ids::ShowMixer)) return;
  const int index = FadePictureIndex(IsFadeInButton(buttonId), type);
  if (resting) {
    if (!*flag) return;
    *flag = false;
    ShowPicture(Control(buttonId), FadePicture(index, false));
    return;
  }
  // Every tick of a running fade: the type may have changed since the last one. The
  // picture is made and set only when it does.
  *flag = true;
  wxWindow* button = Control(buttonId);
  const auto key = static_cast<std::uintptr_t>(index) + 1;
  if (ShowsPicture(button, key)) return;
  ShowPicture(button, FadePicture(index, true));
  NotePicture(button, key);
}

void MyFrame::ResetFadeTypes() {
  for (int slot = 0; slot < 4; ++slot) {
    m_fadeType[slot] = 0;
    ShowPicture(Control(kTypeButton[slot]), FadePicture(0, false));
  }
}

void MyFrame::RefillEmptyFadeFields(int deck) {
  const int slots[2] = {deck == kLeft ? kLeftFadeIn : kRightFadeIn,
                        deck == kLeft ? kLeftFadeOut : kRightFadeOut};
  for (int slot : slots) {
    auto* field = dynamic_cast<wxComboBox*>(Control(kLengthField[slot]));
    if (field && field->GetValue().empty()) field->ChangeValue(SecondsText(m_fadeLength[slot]));
  }
}

void MyFrame::OnFadeLengthText(wxCommandEvent& event) {
  const int slot = SlotOfLengthField(event.GetId());
  const wxString text = event.GetString();
  // An emptied field is being edited; the deck's next tick puts the stored value back.
  if (text.empty()) return;
  auto* field = dynamic_cast<wxComboBox*>(Control(kLengthField[slot]));
  bool limited = false;
  if (ParseFadeLength(text.ToStdString(), &m_fadeLength[slot], &limited)) {
    if (limited && field) field->ChangeValue(SecondsText(m_fadeLength[slot]));
  } else if (field) {
    field->ChangeValue(SecondsText(m_fadeLength[slot]));
  }
}

void MyFrame::OnFadeLengthSelect(wxCommandEvent& event) {
  ParseFadeLength(event.GetString().ToStdString(), &m_fadeLength[SlotOfLengthField(event.GetId())]);
}
