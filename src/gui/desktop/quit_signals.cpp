// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/quit_signals.h"

#include <glib-unix.h>
#include <wx/modalhook.h>

#include <csignal>
#include <utility>

namespace {

// Counts the modal dialogs open: a close of the window from inside one's loop would pull
// the window out from under the code that waits for the answer.
class ModalCounter : public wxModalDialogHook {
 public:
  int open = 0;

 protected:
  int Enter(wxDialog*) override {
    ++open;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { --open; }
};

ModalCounter& Counter() {
  static ModalCounter* counter = [] {
    auto* made = new ModalCounter;  // lives as long as the process
    made->Register();
    return made;
  }();
  return *counter;
}

std::function<void()>& QuitCall() {
  static std::function<void()> call;
  return call;
}

gboolean OnSignal(gpointer) {
  static bool quitting = false;
  if (!quitting) {
    quitting = true;
    QuitCall()();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void QuitOnTerminationSignals(std::function<void()> quit) {
  Counter();
  QuitCall() = std::move(quit);
  for (int signal : {SIGTERM, SIGHUP}) g_unix_signal_add(signal, OnSignal, nullptr);
}

bool ModalDialogOpen() { return Counter().open > 0; }
