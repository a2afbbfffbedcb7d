// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app.h"

#include <wx/weakref.h>

#include <cstdio>
#include <set>
#include <utility>

#include "audio/decoders/decoder_table.h"
#include "audio/sdl_audio.h"
#include "gui/desktop/one_player.h"
#include "gui/desktop/quit_signals.h"
#include "gui/desktop/session_bus.h"
#include "gui/frame/frame.h"
#include "gui/frame/idle_modes.h"
#include "gui/frame/window_sizing.h"
#include "rules/cli/program_options.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {
zarbel::cli::ParsedCommandLine g_commandLine;
// The program's name and the operands, as the window's argument vector.
std::vector<std::string> g_argStorage;
std::vector<char*> g_argv;
}  // namespace

void MyApp::SetCommandLine(const std::string& program, zarbel::cli::ParsedCommandLine parsed) {
  g_commandLine = std::move(parsed);
  g_argStorage.assign(1, program);
  g_argStorage.insert(g_argStorage.end(), g_commandLine.operands.begin(),
                      g_commandLine.operands.end());
  g_argv.clear();
  for (std::string& arg : g_argStorage) g_argv.push_back(arg.data());
  g_argv.push_back(nullptr);
}

namespace {

// A release build tells of a failed check inside the toolkit on the error output, once a
// place, instead of stopping the user with a dialog whose button ends the program.
void TellAssertOnce(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
  static std::set<std::pair<wxString, int>> told;
  if (!told.insert({file, line}).second) return;
  std::fprintf(stderr, "zarbel: toolkit check failed at %s(%d) in %s: %s %s\n",
               static_cast<const char*>(file.utf8_str()), line,
               static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
               static_cast<const char*>(msg.utf8_str()));
}

}  // namespace

bool MyApp::OnInit() {
#ifdef NDEBUG
  wxSetAssertHandler(TellAssertOnce);
#endif
  // The sound output's library loads beside the toolkit's start, on the other core; the
  // output opens once the window's controls are built. (It leaves SIGINT and SIGTERM to
  // the toolkit: the output sets that before it starts SDL.)
  zarbel::audio::LoadSdlInBackground();
  // The program's name, as the desktop and the toolkit know it.
  SetAppName("zarbel");
  SendIdleEventsOnlyWhereAsked();
  // Before any file dialog can open the shared session connection.
  KeepRunningWithoutSessionBus();
  auto* frame = new MyFrame(static_cast<int>(g_argStorage.size()), g_argv.data(), "",
                            wxPoint(50, 50), wxSize(5000, 5000), kMainFrameStyle);
  frame->Show(true);
  if (g_commandLine.Has(zarbel::cli::kRecord))
    frame->StartRecordingAtStart(g_commandLine.Value(zarbel::cli::kRecord));
  if (g_commandLine.Has(zarbel::cli::kBroadcast))
    frame->StartBroadcastAtStart(g_commandLine.Value(zarbel::cli::kBroadcast));
  // What later launches hand over (gui/desktop/one_player.h) goes to this window.
  ReceiveHandedOver([window = wxWeakRef<MyFrame>(frame)](const std::vector<std::string>& items) {
    if (window) window->TakeHandedOver(items);
  });
  QuitOnTerminationSignals([] {
    if (auto* top = dynamic_cast<MyFrame*>(wxTheApp->GetTopWindow())) top->QuitWithoutAsking();
  });
  // The decoders load beside the window a moment after it is up (unless a file needed
  // them sooner), so that the first file added or played does not wait for them.
  m_loadDecoders.Bind(wxEVT_TIMER,
                      [](wxTimerEvent&) { zarbel::audio::LoadDecodersInBackground(); });
  m_loadDecoders.StartOnce(1000);
  return true;
}

MyApp::~MyApp() = default;
