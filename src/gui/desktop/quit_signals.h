// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that ask a program to end (SIGTERM from a logout, a shutdown or `kill`;
// SIGHUP when its terminal goes) taken as a quit, so that what the program keeps is
// written first instead of being lost with the process.
#pragma once
#include <functional>

// Main thread, once. From now on SIGTERM and SIGHUP no longer end the process: `quit` is
// called on the main loop instead (the signal itself only wakes the loop; nothing else
// runs in the handler). A signal that comes while `quit` is under way is not passed on
// again.
void QuitOnTerminationSignals(std::function<void()> quit);

// Whether a modal dialog runs its own loop now (a question, a file chooser).
bool ModalDialogOpen();
