// SPDX-License-Identifier: GPL-3.0-or-later
// The run-out box of the main panel: the countdown to the next hand-over, large enough to
// read across a room, and the clock times at which the playlists run out.
#pragma once

class wxSizer;
class wxWindow;

wxSizer* RunOutGroup(wxWindow* parent);
