// SPDX-License-Identifier: GPL-3.0-or-later
// Uses GIO's shared session connection as the toolkit's file chooser does, then waits
// for the bus to go away. Prints "connected" once it is on the bus and "alive" when the
// connection has closed and the process still runs. With "keep" the program's own start
// step runs first.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>

#include "gui/desktop/session_bus.h"

namespace {
GMainLoop* g_loop = nullptr;
void Quit() { g_main_loop_quit(g_loop); }
}  // namespace

int main(int argc, char** argv) {
  g_loop = g_main_loop_new(nullptr, FALSE);
  if (argc > 1 && std::strcmp(argv[1], "keep") == 0) {
    KeepRunningWithoutSessionBus(&Quit);
    g_main_loop_run(g_loop);
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return 2;
  g_signal_connect(bus, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer) {
                     g_timeout_add(
                         500,
                         [](gpointer) -> gboolean {
                           Quit();
                           return G_SOURCE_REMOVE;
                         },
                         nullptr);
                   }),
                   nullptr);
  std::printf("connected\n");
  std::fflush(stdout);
  g_timeout_add_seconds(
      20,
      [](gpointer) -> gboolean {
        Quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  g_main_loop_run(g_loop);
  std::printf(g_dbus_connection_is_closed(bus) ? "alive\n" : "still connected\n");
  return 0;
}
