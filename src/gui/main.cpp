#include <cstdlib>

#include "gui/app.h"
#include "gui/desktop/session_bus.h"

// Our own main keeps the command line's bytes: file names need not be valid UTF-8.
int main(int argc, char** argv) {
  NameNoSessionBusWhenThereIsNone();
  // GTK probes OpenGL at start-up, which loads the whole Mesa stack (tens of MiB) for a
  // window that draws nothing with it. A user's own setting stays.
  setenv("GDK_GL", "disable", 0);
  MyApp::SetRawArgs(argc, argv);
  return wxEntry(argc, argv);
}
