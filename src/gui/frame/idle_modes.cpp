// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/idle_modes.h"

#include <wx/event.h>

// Both modes are static toolkit settings, so one call covers every window.
void SendIdleEventsOnlyWhereAsked() {
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}
