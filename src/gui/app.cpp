#include "gui/app.h"

#include "audio/decoders/decoder_table.h"
#include "audio/sdl_audio.h"
#include "gui/desktop/session_bus.h"
#include "gui/frame/frame.h"
#include "gui/frame/idle_modes.h"
#include "gui/frame/window_sizing.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {
int g_argc = 0;
char** g_argv = nullptr;
onair::OnAirArguments g_onAir;
}  // namespace

void MyApp::SetRawArgs(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
}

void MyApp::SetOnAirArgs(const onair::OnAirArguments& arguments) { g_onAir = arguments; }

bool MyApp::OnInit() {
  // The sound output's library loads beside the toolkit's start, on the other core; the
  // output opens once the window's controls are built. (It leaves SIGINT and SIGTERM to
  // the toolkit: the output sets that before it starts SDL.)
  zarbel::audio::LoadSdlInBackground();
  // Gives the configuration file a stable name: ~/.zarbel.
  SetAppName("zarbel");
  SendIdleEventsOnlyWhereAsked();
  // Before any file dialog can open the shared session connection.
  KeepRunningWithoutSessionBus();
  auto* frame =
      new MyFrame(g_argc, g_argv, "", wxPoint(50, 50), wxSize(5000, 5000), kMainFrameStyle);
  frame->Show(true);
  frame->StartOnAir(g_onAir);
  // The decoders load beside the window a moment after it is up (unless a file needed
  // them sooner), so that the first file added or played does not wait for them.
  m_loadDecoders.Bind(wxEVT_TIMER,
                      [](wxTimerEvent&) { zarbel::audio::LoadDecodersInBackground(); });
  m_loadDecoders.StartOnce(1000);
  return true;
}

MyApp::~MyApp() = default;
