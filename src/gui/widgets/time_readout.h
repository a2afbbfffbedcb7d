// SPDX-License-Identifier: GPL-3.0-or-later
// A time read-out of a deck (elapsed, length, remaining) of a fixed width, drawn by us: a
// new time only repaints its own rectangle. The toolkit's label measures its text and has
// the whole window laid out again on every change, even at a fixed size, which cost more
// than the rest of a deck's tick.
#pragma once

#include <wx/generic/stattextg.h>

#include "gui/widgets/cached_attributes.h"

class TimeReadout : public CachedAttributes<wxGenericStaticText> {
 public:
  TimeReadout(wxWindow* parent, int id, const wxString& label, long align);

  // Makes the read-out as wide as the widest time of the shape of `longest` (each digit
  // may become any digit), never narrower than the width it started with. True when the
  // width changed: the caller lays the window out again.
  bool FitTo(const wxString& longest);

  // A screen reader reads the time as a label's text. The same text again draws nothing.
  void SetLabel(const wxString& label) override;

 private:
  int baseWidth_;  // the width of the first label
  int extra_;      // what the toolkit adds around a text
};
