// SPDX-License-Identifier: GPL-3.0-or-later
// The four fade-length fields: what they store in the decks and how they put back what
// they cannot take.
#include <wx/combobox.h>
#include <wx/config.h>

#include <utility>

#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "rules/mix/fade_curves.h"
#include "rules/mix/fade_settings.h"

namespace {

// Keeps the four fade lengths in step between the combo boxes, the decks' fades and the stored
// session. Fades and session hold milliseconds while the fields show whole seconds, rounded down,
// so 2500 appears as "2". A typed or selected length is parsed into the fade first, then
// FadeLengthChosen may change the curve, and HurryTicks comes last. An emptied field only raises a
// flag on its deck, which RefillEmptyFadeFields later clears.
wxString SecondsText(int ms) { return wxString::Format("%d", ms / 1000); }

// Where a slot's settings are kept: "/MainFrame/leftfadein" with "type", "ms" and "flat".
wxString SlotKey(Side side, bool fadeIn) {
  // The parts are joined with no separator, so the left fade-in type is stored as
  // "/MainFrame/leftfadeintype". RestoreFades and StoreFades both build their keys here; a change
  // of spelling loses what earlier runs stored.
  return wxString("/MainFrame/") + (side == kLeft ? "left" : "right") +
         (fadeIn ? "fadein" : "fadeout");
}

}  // namespace

void MyFrame::RestoreFades(wxConfigBase* config) {
  for (Deck& deck : m_decks) {
    for (bool fadeIn : {true, false}) {
      const wxString key = SlotKey(deck.side(), fadeIn);
      // All three values are handed over together, with kNotStored standing in for a missing key,
      // so one function settles absent entries.
      const FadeSlotSetting setting = FadeSlotFromStore(config->Read(key + "type", kNotStored),
                                                        config->Read(key + "ms", kNotStored),
                                                        config->Read(key + "flat", kNotStored));
      DeckFade& fade = m_mix->At(deck.side()).Fade(fadeIn);
      fade.type = setting.type;
      fade.length = setting.lengthMs;
      deck.FlatChosen(fadeIn) = setting.flatChosen;
      wxComboBox* field = fadeIn ? deck.widgets().fadeInLength : deck.widgets().fadeOutLength;
      // ChangeValue sends no text event, so filling the field does not run OnFadeLengthText.
      if (field) field->ChangeValue(SecondsText(setting.lengthMs));
      FadeShown(deck.side(), fadeIn, setting.type, false);
    }
  }
}

void MyFrame::StoreFades(wxConfigBase* config) {
  for (Deck& deck : m_decks) {
    for (bool fadeIn : {true, false}) {
      const wxString key = SlotKey(deck.side(), fadeIn);
      const DeckFade& fade = m_mix->At(deck.side()).Fade(fadeIn);
      config->Write(key + "type", static_cast<long>(fade.type));
      config->Write(key + "ms", static_cast<long>(fade.length));
      config->Write(key + "flat", deck.FlatChosen(fadeIn) ? 1L : 0L);
    }
  }
}

void MyFrame::FadeLengthChosen(int id) {
  Deck& deck = DeckOf(id);
  const bool fadeIn = id == deck.controls().fadeInLength;
  DeckFade& fade = m_mix->At(deck.side()).Fade(fadeIn);
  // Reads fade.length, so callers must store the new length before they call this.
  const int type = TypeAfterLengthChosen(fade.type, deck.FlatChosen(fadeIn), fade.length);
  // An unchanged type needs no new picture.
  if (type == fade.type) return;
  fade.type = type;
  FadeShown(deck.side(), fadeIn, type, false);
}

// The flag covers the whole deck, so both fields are looked at, and one that has text again is
// left alone.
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
  // The parser writes into the fade directly. The field is rewritten only when the value was
  // limited or refused; otherwise the text stays just as typed.
  if (ParseFadeLength(text.ToStdString(), &fade.length, &limited)) {
    if (limited && field) field->ChangeValue(SecondsText(fade.length));
  } else if (field) {
    field->ChangeValue(SecondsText(fade.length));
  }
  // Also reached after a refused text, and then works with the length the fade holds.
  FadeLengthChosen(event.GetId());
  // The fades and the countdown follow the new length at once.
  m_mix->HurryTicks();
}

void MyFrame::OnFadeLengthSelect(wxCommandEvent& event) {
  // Stores the length first, because the next call reads it from the fade.
  ParseFadeLength(event.GetString().ToStdString(), &FadeOfLengthField(event.GetId()).length);
  FadeLengthChosen(event.GetId());
  m_mix->HurryTicks();
}
