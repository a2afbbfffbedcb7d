// A time read-out of a deck (elapsed, length, remaining) of a fixed width: a new time only
// repaints it. A label that fitted itself to each new text would have the toolkit measure
// it and lay the window out again on every change, ten times a second per deck.
#pragma once

#include <wx/stattext.h>

class TimeReadout : public wxStaticText {
 public:
  TimeReadout(wxWindow* parent, int id, const wxString& label, long align);

  // Makes the read-out as wide as the widest time of the shape of `longest` (each digit
  // may become any digit), never narrower than the width it started with. True when the
  // width changed: the caller lays the window out again.
  bool FitTo(const wxString& longest);

 private:
  int baseWidth_;  // the width of the first label
  int extra_;      // what the toolkit adds around a text
};
