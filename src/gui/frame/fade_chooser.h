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

 private:
  wxScrolledWindow* m_panel = nullptr;
  int* m_fadeType;
  bool* m_flatChosen;
  wxBitmapButton* m_opener;

  wxDECLARE_ABSTRACT_CLASS(SimpleTransientPopup);
  wxDECLARE_EVENT_TABLE();
};
