// SPDX-License-Identifier: GPL-3.0-or-later
// "Fade now" from the menu and its key.
#include "gui/frame/frame.h"

void MyFrame::OnFadeNow(wxCommandEvent&) { m_mix->FadeNow(); }
