// SPDX-License-Identifier: GPL-3.0-or-later
// The fade-type chooser: a transient popup beside a fade-type button with the three
// curves of its kind.
#include "gui/frame/fade_chooser.h"

#include <wx/bmpbuttn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

#include "gui/frame/frame.h"
#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"

namespace {

// Shows the three curves of one fade slot in a popup and writes the choice straight into the slot
// through pointers the frame lends it. OnChooseFadeType replaces any earlier popup with one for
// the button clicked. A click arrives at OnChoose through the event table, and Enter or Space
// arrives there through OnKey. OnChoose hides the popup, stores the type and the flat mark, and
// redraws the button that opened it. ChoiceOf supplies the pictures for building and the result
// for choosing, so both agree on what a button means.
struct Choice {
  int type;
  int picture;  // resting fade picture of that type
};

// Types are shared by both directions but pictures are not: linear is type 1 either way, with
// picture 1 rising and 2 falling. The out-knee button has no case and is served by the default, so
// a new button id needs a case of its own.
Choice ChoiceOf(int buttonId) {
  switch (buttonId) {
    case ids::ChooseFlat:
      return {0, 0};
    case ids::ChooseInLinear:
      return {1, 1};
    case ids::ChooseInKnee:
      return {2, 3};
    case ids::ChooseOutLinear:
      return {1, 2};
    default:
      return {2, 4};
  }
}

// Size handed to the toolkit's popup positioning: the popup's corner lands this far
// right of and below the button's top-left corner.
const wxSize kPopupOffset(10, 10);

}  // namespace

wxIMPLEMENT_ABSTRACT_CLASS(SimpleTransientPopup, wxPopupTransientWindow);

// A button's command event climbs its parents, from the static box through the panel to this
// window, so the table here catches it.
wxBEGIN_EVENT_TABLE(SimpleTransientPopup, wxPopupTransientWindow)
    EVT_BUTTON(ids::ChooseFlat, SimpleTransientPopup::OnChoose)
        EVT_BUTTON(ids::ChooseInLinear, SimpleTransientPopup::OnChoose)
            EVT_BUTTON(ids::ChooseInKnee, SimpleTransientPopup::OnChoose)
                EVT_BUTTON(ids::ChooseOutLinear, SimpleTransientPopup::OnChoose)
                    EVT_BUTTON(ids::ChooseOutKnee,
                               SimpleTransientPopup::OnChoose) wxEND_EVENT_TABLE()

                        SimpleTransientPopup::SimpleTransientPopup(wxWindow* parent, bool fadeIn,
                                                                   int* fadeType, bool* flatChosen,
                                                                   wxBitmapButton* opener)
    : wxPopupTransientWindow(parent, wxBORDER_NONE),
      m_fadeType(fadeType),
      m_flatChosen(flatChosen),
      m_opener(opener) {
  m_panel =
      new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
  m_panel->SetBackgroundColour(*wxLIGHT_GREY);

  auto* sizer = new wxStaticBoxSizer(wxVERTICAL, m_panel, "Choose type");
  // Dark on the light grey in every theme (a dark theme's light text would not show).
  sizer->GetStaticBox()->SetForegroundColour(*wxBLACK);
  // The position in this array equals the type that ChoiceOf returns for the id: 0 flat, 1 linear,
  // 2 knee. Mark relies on it when it takes the slot's stored type as a button index.
  const int buttons[3] = {ids::ChooseFlat, fadeIn ? ids::ChooseInLinear : ids::ChooseOutLinear,
                          fadeIn ? ids::ChooseInKnee : ids::ChooseOutKnee};
  const char* const names[3] = {"Flat", fadeIn ? "Linear rise" : "Linear fall",
                                fadeIn ? "Knee rise" : "Knee fall"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new wxBitmapButton(sizer->GetStaticBox(), buttons[i],
                                      FadePicture(ChoiceOf(buttons[i]).picture, false),
                                      wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    m_buttons[i] = button;
    accessible::Name(button, names[i]);
    // Only the middle button has a margin, which separates it from both neighbours and adds
    // nothing at the outer edges.
    if (i == 1) {
      sizer->Add(button, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, 5);
    } else {
      sizer->Add(button, 0, wxALIGN_CENTRE_HORIZONTAL, 0);
    }
  }
  m_panel->SetSizer(sizer);
  sizer->Fit(m_panel);
  // The sizer is the panel's, so the popup around it has to be sized in a step of its own.
  sizer->Fit(this);
  // The toolkit may leave the keyboard with the opener or give it to the popup.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (!OnKey(event)) event.Skip();
  });
  // Must follow the loop, since Mark touches all three buttons. The clamp keeps the index inside
  // m_buttons: a stored 5 marks button 2, and a null pointer marks flat.
  Mark(fadeType ? std::clamp(*fadeType, 0, 2) : 0);
}

// Moves the mark only; the slot keeps its curve until OnChoose runs. The index must be 0 to 2, and
// the null colour gives the other buttons their default background back.
void SimpleTransientPopup::Mark(int index) {
  m_marked = index;
  // Shown by the theme's selection colour behind the marked picture.
  for (int i = 0; i < 3; ++i) {
    m_buttons[i]->SetBackgroundColour(
        i == index ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : wxNullColour);
    m_buttons[i]->Refresh();
  }
}

bool SimpleTransientPopup::OnKey(const wxKeyEvent& key) {
  // A dismissed popup still exists until the next one replaces it, so it has to refuse keys while
  // hidden.
  if (!IsShown()) return false;
  switch (key.GetKeyCode()) {
    case WXK_UP:
    case WXK_LEFT:
      // Adding 2 modulo 3 steps back one without going negative: from 0 it gives 2, from 2 it
      // gives 1.
      Mark((m_marked + 2) % 3);
      return true;
    case WXK_DOWN:
    case WXK_RIGHT:
      Mark((m_marked + 1) % 3);
      return true;
    case WXK_TAB:
      Mark((m_marked + (key.ShiftDown() ? 2 : 1)) % 3);
      return true;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE: {
      // OnChoose looks only at the event's id, so an event carrying the marked button's id has the
      // same effect as a click.
      wxCommandEvent choose(wxEVT_BUTTON, m_buttons[m_marked]->GetId());
      choose.SetEventObject(m_buttons[m_marked]);
      OnChoose(choose);
      return true;
    }
    case WXK_ESCAPE:
      Dismiss();
      return true;
    default:
      return false;
  }
}

SimpleTransientPopup::~SimpleTransientPopup() = default;

void SimpleTransientPopup::OnChoose(wxCommandEvent& event) {
  Dismiss();  // hidden, not destroyed: the next chooser destroys it
  const Choice choice = ChoiceOf(event.GetId());
  // Both targets belong to the frame and either may be null. The flat flag is kept beside the type
  // because FadeLengthChosen passes both on when it decides whether a new length changes the
  // curve.
  if (m_fadeType) *m_fadeType = choice.type;
  if (m_flatChosen) *m_flatChosen = choice.type == 0;
  if (m_opener) {
    const wxBitmapBundle picture = FadePicture(choice.picture, false);
    m_opener->SetBitmapLabel(picture);
    m_opener->SetBitmapPressed(picture);
    m_opener->Refresh();
  }
}

void MyFrame::OnChooseFadeType(wxCommandEvent& event) {
  Deck& deck = DeckOf(event.GetId());
  // The id that is not this deck's fade-in button counts as its fade-out button.
  const bool fadeIn = event.GetId() == deck.controls().fadeInType;
  DeckFade& fade = m_mix->At(deck.side()).Fade(fadeIn);
  auto* button = dynamic_cast<wxBitmapButton*>(Control(event.GetId()));
  if (!button) return;

  // Choosing or Escape merely hides a popup, so the old one is destroyed here before its pointer
  // is overwritten.
  if (m_chooser) m_chooser->Destroy();
  // The popup keeps the addresses of the slot's type and flat flag, so both must stay in place for
  // as long as it can be used.
  m_chooser = new SimpleTransientPopup(this, fadeIn, &fade.type, &deck.FlatChosen(fadeIn), button);
  m_chooser->Position(button->ClientToScreen(wxPoint(0, 0)), kPopupOffset);
  m_chooser->Popup();
}
