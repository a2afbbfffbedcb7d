// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/session_bus.h"

#include <gio/gio.h>

#include <string>

namespace {

// A socket below a character device cannot exist: connecting fails with ENOTDIR at once.
constexpr char kNoBusAddress[] = "unix:path=/dev/null/zarbel-no-session-bus";

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  // Kept, never unreferenced: GIO keeps only a weak pointer to the shared connection, and
  // a new one would start with exit-on-close on again.
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
  if (error) g_error_free(error);
  if (auto ready = reinterpret_cast<void (*)()>(data)) ready();
}

}  // namespace

bool SessionBusConfigured() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (IsNoSessionBusAddress(address)) return false;
  if (address && *address) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime &&
         g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS);
}

void KeepRunningWithoutSessionBus(void (*ready)()) {
  if (!SessionBusConfigured()) {
    if (ready) ready();
    return;
  }
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &OnBus, reinterpret_cast<gpointer>(ready));
}

bool IsNoSessionBusAddress(const char* address) {
  return address && std::string(address) == kNoBusAddress;
}

void NameNoSessionBusWhenThereIsNone() {
  if (!SessionBusConfigured()) g_setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, TRUE);
}
