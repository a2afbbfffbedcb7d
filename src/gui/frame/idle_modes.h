// SPDX-License-Identifier: GPL-3.0-or-later
// How the toolkit spends the GUI thread's idle time. By default every window gets an
// idle event and a round of UI-update events each time the event queue empties, which
// with two decks ticking is many times a second; no window here asks for either.
#pragma once

// Idle and UI-update events go only to windows that ask for them (the
// wxWS_EX_PROCESS_IDLE and wxWS_EX_PROCESS_UI_UPDATES styles). Call once, at start.
void SendIdleEventsOnlyWhereAsked();
