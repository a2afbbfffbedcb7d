// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bar and toolbar builders.
#pragma once
class wxMenuBar;
class wxToolBar;

wxMenuBar* BuildMenuBar();
void BuildToolBar(wxToolBar* toolbar);
