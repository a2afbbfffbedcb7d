// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_bus.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace testsupport {

// Gives a test its own D-Bus session bus and a client that watches and calls a service there.
// PrivateBus starts the daemon and puts its address into the environment, which its destructor
// restores. BusClient sends its calls from a helper thread through CallRaw, while PumpUntil keeps
// the caller's loop turning so that a service on that loop can answer. Signals reach OnSignal
// through the main context of the thread that built the client, and collect in public lists that
// WaitForSignal searches.
PrivateBus::PrivateBus() {
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    hadAddress_ = true;
    oldAddress_ = old;
  }
  // With --fork the started command returns once the daemon is in the background, so pclose does
  // not wait for the daemon's whole life. The address is read as the first line, the process id as
  // the second.
  FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
  if (!out) return;
  char line[512] = {};
  if (std::fgets(line, sizeof line, out)) {
    address_ = line;
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
      address_.pop_back();
  }
  if (std::fgets(line, sizeof line, out)) pid_ = std::strtol(line, nullptr, 10);
  ::pclose(out);
  // Both values are needed. Without them pid_ is 0, Running() is false and the environment keeps
  // its earlier address.
  if (address_.empty() || pid_ <= 0) {
    pid_ = 0;
    return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
  if (hadAddress_) ::setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The daemon forked itself away and is no child of this process, so there is no waitpid to
  // follow.
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGTERM);
}

namespace {
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
}

BusClient::BusClient(const std::string& address, std::function<void()> pump)
    : pump_(std::move(pump)) {
  // The MESSAGE_BUS_CONNECTION flag makes GLib say Hello to the bus, which gives this connection
  // its unique name.
  bus_ = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  // A failed connection leaves bus_ null; CallRaw then returns null and the queries report
  // failure.
  if (!bus_) return;
  // The null sender matches whoever sends from this path, so the service may appear on the bus
  // after the client.
  subscriptions_[0] = g_dbus_connection_signal_subscribe(
      bus_, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", kPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &BusClient::OnSignal, this, nullptr);
  subscriptions_[1] = g_dbus_connection_signal_subscribe(
      bus_, nullptr, "org.mpris.MediaPlayer2.Player", "Seeked", kPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &BusClient::OnSignal, this, nullptr);
}

BusClient::~BusClient() {
  if (!bus_) return;
  // OnSignal holds this object as a plain pointer, so the subscriptions end before the object
  // does.
  for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_, id);
  g_dbus_connection_close_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

void BusClient::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer data) {
  auto* self = static_cast<BusClient*>(data);
  if (std::string(signal) == "Seeked") {
    gint64 position = 0;
    g_variant_get(parameters, "(x)", &position);
    self->signals.push_back("Seeked");
    self->seekedTo.push_back(position);
    return;
  }
  // PropertiesChanged carries the interface name, a map of changed values and a list of
  // invalidated names. Child 1 is the map; names that are merely invalidated are not recorded. A
  // signal changing two properties adds two entries.
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  GVariantIter iter;
  g_variant_iter_init(&iter, changed);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // "&s" borrows the key from the map, so it is not freed, while "v" hands out a new reference
  // that must be released each round.
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    self->signals.push_back(key);
    g_variant_unref(value);
  }
  g_variant_unref(changed);
}

// The condition is tested before the clock, so one that already holds succeeds without pumping.
// The time limit is checked between pumps, so pump_ has to return on its own.
bool BusClient::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump_();
  }
  return true;
}

// Returns a reply the caller must unref, or null on failure.
GVariant* BusClient::CallRaw(const std::string& name, const std::string& path,
                             const std::string& interface, const std::string& method,
                             GVariant* args, std::string* error) {
  if (!bus_) return nullptr;
  // g_variant_new returns a floating reference that the call would consume. Sinking it here keeps
  // args valid until the unref after the thread is done.
  if (args) g_variant_ref_sink(args);
  auto result = std::async(std::launch::async, [&] {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, name.c_str(), path.c_str(),
                                                  interface.c_str(), method.c_str(), args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
    if (failure) {
      if (error) *error = failure->message;
      g_error_free(failure);
    }
    return reply;
  });
  // The 10 s limit lies above the call's own 5 s timeout, so normally the call finishes first.
  // Should pumping give up, get() below still waits, which keeps the locals captured by reference
  // alive for the thread.
  PumpUntil(
      [&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
      10000);
  GVariant* reply = result.get();
  if (args) g_variant_unref(args);
  return reply;
}

bool BusClient::HasOwner(const std::string& name) {
  GVariant* reply = CallRaw("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameHasOwner", g_variant_new("(s)", name.c_str()), nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool BusClient::Call(const std::string& name, const std::string& interface,
                     const std::string& method, GVariant* args, std::string* error) {
  GVariant* reply = CallRaw(name, kPath, interface, method, args, error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

GVariant* BusClient::Get(const std::string& name, const std::string& interface,
                         const std::string& property) {
  GVariant* reply = CallRaw(name, kPath, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", interface.c_str(), property.c_str()), nullptr);
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Unpacking gives a new reference to the inner value, so the reply can be released before the
  // value is returned.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

bool BusClient::Set(const std::string& name, const std::string& interface,
                    const std::string& property, GVariant* value) {
  // Packing takes over a floating value, so a caller passing a fresh g_variant_new result does not
  // unref it.
  return Call(name, "org.freedesktop.DBus.Properties", "Set",
              g_variant_new("(ssv)", interface.c_str(), property.c_str(), value));
}

std::string BusClient::GetString(const std::string& name, const std::string& interface,
                                 const std::string& property) {
  GVariant* value = Get(name, interface, property);
  // The bracketed texts tell a failed read or a wrong type from a property that is really empty.
  if (!value) return "<none>";
  std::string text = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                         ? g_variant_get_string(value, nullptr)
                         : "<not a string>";
  g_variant_unref(value);
  return text;
}

std::string BusClient::MetadataText(const std::string& name, const std::string& key) {
  GVariant* metadata = Get(name, "org.mpris.MediaPlayer2.Player", "Metadata");
  if (!metadata) return "<none>";
  std::string text;
  GVariant* entry = g_variant_lookup_value(metadata, key.c_str(), nullptr);
  if (entry && (g_variant_is_of_type(entry, G_VARIANT_TYPE_STRING) ||
                g_variant_is_of_type(entry, G_VARIANT_TYPE_OBJECT_PATH))) {
    text = g_variant_get_string(entry, nullptr);
  }
  if (entry) g_variant_unref(entry);
  g_variant_unref(metadata);
  return text;
}

// `from` is an index into signals. Note signals.size() before acting and pass it: with 3 seen so
// far, entries from index 3 on count, and older ones of the same name do not.
bool BusClient::WaitForSignal(const std::string& what, std::size_t from, int timeoutMs) {
  return PumpUntil(
      [&] {
        for (std::size_t i = from; i < signals.size(); ++i) {
          if (signals[i] == what) return true;
        }
        return false;
      },
      timeoutMs);
}

}  // namespace testsupport
