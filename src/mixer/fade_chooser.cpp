// Placeholder: filled in by its own change.
#include "app/frame.h"
#include "mixer/fade_chooser.h"
// The abstract form gives the class wxWidgets run-time type information but no way to create an
// object by class name.
wxIMPLEMENT_ABSTRACT_CLASS(SimpleTransientPopup, wxPopupTransientWindow);
// With no entries of its own, the table passes event lookup on to wxPopupTransientWindow's.
wxBEGIN_EVENT_TABLE(SimpleTransientPopup, wxPopupTransientWindow)
wxEND_EVENT_TABLE()
SimpleTransientPopup::SimpleTransientPopup(wxWindow* parent, bool, int* fadeType, wxBitmapButton* opener)
    : wxPopupTransientWindow(parent, wxBORDER_NONE), m_fadeType(fadeType), m_opener(opener) {}
SimpleTransientPopup::~SimpleTransientPopup() = default;
void SimpleTransientPopup::OnChoose(wxCommandEvent&) {}
void MyFrame::OnChooseFadeType(wxCommandEvent&) {}
