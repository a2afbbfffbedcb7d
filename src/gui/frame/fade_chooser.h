// SPDX-License-Identifier: GPL-3.0-or-later
// The popup that chooses a fade slot's curve.
#pragma once
#include <wx/popupwin.h>
#include <wx/scrolwin.h>

class wxBitmapButton;

class SimpleTransientPopup : public wxPopupTransientWindow {
 public:
  // fadeType: the slot's fade-type field in the frame; flatChosen: set when "none" is
  // chosen, cleared for another curve; opener: the slot's type button.
  SimpleTransientPopup(wxWindow* parent, bool fadeIn, int* fadeType, bool* flatChosen,
                       wxBitmapButton* opener);
  ~SimpleTransientPopup() override;

  void OnChoose(wxCommandEvent& event);
  // The keyboard while it is shown: Up/Down, Left/Right and Tab move the marked choice
  // (it starts on the slot's own curve), Enter or Space chooses it, Escape closes.
  // False for any other key.
  bool OnKey(const wxKeyEvent& key);
  // The choice the keyboard marks: 0 none, 1 the first kind, 2 the second.
  int Marked() const { return m_marked; }

 private:
  void Mark(int index);

  wxScrolledWindow* m_panel = nullptr;
  wxBitmapButton* m_buttons[3] = {};
  int m_marked = 0;
  int* m_fadeType;
  bool* m_flatChosen;
  wxBitmapButton* m_opener;

  wxDECLARE_ABSTRACT_CLASS(SimpleTransientPopup);
  wxDECLARE_EVENT_TABLE();
};
