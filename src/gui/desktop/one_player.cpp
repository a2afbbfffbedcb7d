// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/one_player.h"

#include <gio/gio.h>

#include <deque>

#include "gui/desktop/session_bus.h"

namespace {

constexpr char kPath[] = "/org/zarbel/Zarbel";
constexpr char kInterface[] = "org.zarbel.Zarbel";
// Open(aay items): file names are bytes, not always UTF-8.
constexpr char kIntrospection[] =
    "<node><interface name='org.zarbel.Zarbel'>"
    "<method name='Open'><arg type='aay' name='items' direction='in'/></method>"
    "</interface></node>";

// RequestName's flag and answers, as the bus daemon defines them.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kAlreadyOwner = 4;

std::function<void(const std::vector<std::string>&)> g_receiver;
std::deque<std::vector<std::string>> g_waiting;

std::vector<std::string> ItemsOf(GVariant* parameters) {
  std::vector<std::string> items;
  GVariantIter* iter = nullptr;
  g_variant_get(parameters, "(aay)", &iter);
  GVariant* item = nullptr;
  while ((item = g_variant_iter_next_value(iter))) {
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(item, &size, 1));
    items.emplace_back(bytes, size);
    g_variant_unref(item);
  }
  g_variant_iter_free(iter);
  return items;
}

void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "Open") != 0) {
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no such method");
    return;
  }
  std::vector<std::string> items = ItemsOf(parameters);
  // Answered at once: the launch that asked ends, whatever the window does with it.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (g_receiver) g_receiver(items);
  else g_waiting.push_back(std::move(items));
}

GVariant* ItemsVariant(const std::vector<std::string>& items) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("aay"));
  for (const std::string& item : items) {
    g_variant_builder_add_value(
        &builder, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, item.data(), item.size(), 1));
  }
  return g_variant_new("(aay)", &builder);
}

// The shared session connection, waited for at most `timeoutMs` on a context of its own
// (a bus that takes the connection and never answers must not hold up the start).
GDBusConnection* SessionConnection(int timeoutMs) {
  struct Wait {
    GDBusConnection* bus = nullptr;
    bool done = false;
  };
  auto* wait = new Wait;  // a late answer finds it still there
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        w->bus = g_bus_get_finish(result, nullptr);
        w->done = true;
      },
      wait);
  const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
  while (!wait->done && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(context, FALSE)) g_usleep(2000);
  }
  g_main_context_pop_thread_default(context);
  GDBusConnection* bus = wait->done ? wait->bus : nullptr;
  if (wait->done) delete wait;
  g_main_context_unref(context);
  return bus;
}

bool HandOver(GDBusConnection* bus, const std::vector<std::string>& items, int timeoutMs) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kOnePlayerName, kPath, kInterface, "Open", ItemsVariant(items), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, nullptr);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

Launch ClaimOrHandOver(const std::vector<std::string>& items, int timeoutMs) {
  if (!SessionBusConfigured()) return Launch::Alone;
  GDBusConnection* bus = SessionConnection(timeoutMs);
  if (!bus) return Launch::Alone;
  // The connection stays for the life of the process, as the other users of the shared
  // connection expect; a bus that goes away ends nothing.
  g_dbus_connection_set_exit_on_close(bus, FALSE);

  // The object is there before the name is: a launch that finds the name finds the
  // object, and its call waits in the queue until the main loop runs.
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {&OnCall, nullptr, nullptr, {}};
  const guint object = g_dbus_connection_register_object(bus, kPath, node->interfaces[0], &vtable,
                                                         nullptr, nullptr, nullptr);
  g_dbus_node_info_unref(node);

  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", kOnePlayerName, kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
  guint32 answer = 0;
  if (reply) {
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
  }
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) return Launch::First;
  if (object) g_dbus_connection_unregister_object(bus, object);
  if (reply && HandOver(bus, items, timeoutMs)) return Launch::HandedOver;
  return Launch::Alone;
}

void ReceiveHandedOver(std::function<void(const std::vector<std::string>&)> receiver) {
  g_receiver = std::move(receiver);
  while (g_receiver && !g_waiting.empty()) {
    std::vector<std::string> items = std::move(g_waiting.front());
    g_waiting.pop_front();
    g_receiver(items);
  }
}
