#include <cstdlib>

#include <cstdio>

#include "gui/app.h"
#include "gui/desktop/session_bus.h"
#include "rules/onair/on_air_arguments.h"

// Our own main keeps the command line's bytes: file names need not be valid UTF-8.
int main(int argc, char** argv) {
  NameNoSessionBusWhenThereIsNone();
  // GTK probes OpenGL at start-up, which loads the whole Mesa stack (tens of MiB) for a
  // window that draws nothing with it. A user's own setting stays.
  setenv("GDK_GL", "disable", 0);
  // Taken out before the toolkit and the playlists see the command line.
  const onair::OnAirArguments onAir = onair::TakeOnAirArguments(&argc, argv);
  if (!onAir.error.empty()) {
    std::fprintf(stderr, "zarbel: %s\n", onAir.error.c_str());
    return 2;
  }
  MyApp::SetRawArgs(argc, argv);
  MyApp::SetOnAirArgs(onAir);
  return wxEntry(argc, argv);
}
