// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told about the controls. GTK names a button after the text of
// its label and nothing else: a picture button, a picture, a slider, a tool of the
// toolbar and a window the program draws itself have no name, and such a window is a
// bare panel. These calls name them through their GTK widgets.
#pragma once

#include <wx/string.h>

class wxMenu;
class wxMenuItem;
class wxToolBar;
class wxWindow;

namespace accessible {

// Gives the control this name (a combo box's entry as well).
void Name(wxWindow* control, const wxString& name);

// Names every control in `top` that has no name yet: after its tooltip, or else after the
// label just before it among its siblings when it takes the focus ("Sound output:" names
// the choice after it).
// Called once a window's controls are made.
void NameFromTips(wxWindow* top);

// Tells a window the program draws as a label whose name is the text it shows.
void ShowAsLabel(wxWindow* control, const wxString& text);

// Tells a window the program draws as a push button of this name.
void ShowAsButton(wxWindow* control, const wxString& name);

// Names the tool of the toolbar with this identifier.
void NameTool(wxToolBar* toolbar, int id, const wxString& name);

// Names a menu item whose label is empty (one that carries only a key), or a menu of the
// menu bar whose title is blank.
void NameMenuItem(wxMenuItem* item, const wxString& name);
void NameMenu(wxMenu* menu, const wxString& name);

}  // namespace accessible
