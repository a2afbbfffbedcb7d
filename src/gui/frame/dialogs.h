// SPDX-License-Identifier: GPL-3.0-or-later
// Layouts of the settings dialog and the About box.
#pragma once
class wxDialog;
class wxSizer;

wxSizer* SettingsLayout(wxDialog* dialog, bool fit, bool setSizer);
wxSizer* AboutLayout(wxDialog* dialog, bool fit, bool setSizer);
