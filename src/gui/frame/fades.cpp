// The four fade-length fields: what they store in the decks and how they put back what
// they cannot take.
#include <wx/combobox.h>

#include <utility>

#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "rules/mix/fade_curves.h"

namespace {

wxString SecondsText(int ms) { return wxString::Format("%d", ms / 1000); }

}  // namespace

void MyFrame::RefillEmptyFadeFields(int code) {
  Deck& deck = DeckOf(code);
  if (!deck.refillFadeFields) return;  // no field was emptied since the last refill
  deck.refillFadeFields = false;
  const std::pair<wxComboBox*, bool> fields[2] = {{deck.widgets().fadeInLength, true},
                                                  {deck.widgets().fadeOutLength, false}};
  for (const auto& [field, fadeIn] : fields) {
    if (field && field->GetValue().empty())
      field->ChangeValue(SecondsText(m_mix->At(deck.side()).Fade(fadeIn).length));
  }
}

DeckFade& MyFrame::FadeOfLengthField(int id) {
  const Deck& deck = DeckOf(id);
  return m_mix->At(deck.side()).Fade(id == deck.controls().fadeInLength);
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
  if (ParseFadeLength(text.ToStdString(), &fade.length, &limited)) {
    if (limited && field) field->ChangeValue(SecondsText(fade.length));
  } else if (field) {
    field->ChangeValue(SecondsText(fade.length));
  }
  // The fades and the countdown follow the new length at once.
  m_mix->HurryTicks();
}

void MyFrame::OnFadeLengthSelect(wxCommandEvent& event) {
  ParseFadeLength(event.GetString().ToStdString(), &FadeOfLengthField(event.GetId()).length);
  m_mix->HurryTicks();
}
