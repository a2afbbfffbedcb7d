// SPDX-License-Identifier: GPL-3.0-or-later
// A small black square that works as a button: a click on it sends wxEVT_BUTTON with its
// identifier. A real GTK button cannot be this small: its theme needs more room and
// warns about a negative content width every time it is shown.
#pragma once
#include <wx/window.h>

class PresetSwatch : public wxWindow {
 public:
  PresetSwatch(wxWindow* parent, int id, const wxSize& size, const wxString& tip);

 private:
  void OnLeftUp(wxMouseEvent& event);
};
