// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the GUI tests: starts wx once, fails a test on any wx assertion,
// then runs every test.
#include <SDL_hints.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include "gui/desktop/session_bus.h"
#include "gui/frame/idle_modes.h"

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("zarbel");
    SendIdleEventsOnlyWhereAsked();  // as the program does
    return true;
  }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line)
      << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
  NameNoSessionBusWhenThereIsNone();  // as the program does, before any thread
  ::testing::InitGoogleTest(&argc, argv);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
