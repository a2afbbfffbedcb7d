// SPDX-License-Identifier: GPL-3.0-or-later
// A private session bus for tests, and a small D-Bus client to look at a service on it.
#pragma once
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Starts its own dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it while it lives;
// the earlier value comes back and the daemon is ended afterwards.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  bool Running() const { return pid_ > 0; }
  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  long pid_ = 0;
  bool hadAddress_ = false;
  std::string oldAddress_;
};

// A client on its own connection. The service under test runs on this thread's main
// loop, so every call goes out from a helper thread while `pump` runs that loop.
class BusClient {
 public:
  BusClient(const std::string& address, std::function<void()> pump);
  ~BusClient();
  BusClient(const BusClient&) = delete;
  BusClient& operator=(const BusClient&) = delete;

  // Runs `pump` until `done` or `timeoutMs`; returns done().
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

  bool HasOwner(const std::string& name);
  // A method call on `name`'s /org/mpris/MediaPlayer2; false with the error's text in
  // *error on failure. `args` is consumed.
  bool Call(const std::string& name, const std::string& interface, const std::string& method,
            GVariant* args = nullptr, std::string* error = nullptr);
  // A property's value (owned by the caller), or nullptr.
  GVariant* Get(const std::string& name, const std::string& interface, const std::string& property);
  bool Set(const std::string& name, const std::string& interface, const std::string& property,
           GVariant* value);

  std::string GetString(const std::string& name, const std::string& interface,
                        const std::string& property);
  // A text entry of the player's Metadata (xesam:title, mpris:trackid ...); "" if absent.
  std::string MetadataText(const std::string& name, const std::string& key);

  // Every PropertiesChanged and Seeked seen so far, in order: "Name" for a property
  // change, "Seeked" for the signal.
  std::vector<std::string> signals;
  std::vector<long long> seekedTo;
  // Waits until a signal `what` arrives after the first `from` signals.
  bool WaitForSignal(const std::string& what, std::size_t from = 0, int timeoutMs = 5000);

 private:
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant*, gpointer);
  GVariant* CallRaw(const std::string& name, const std::string& path, const std::string& interface,
                    const std::string& method, GVariant* args, std::string* error);

  GDBusConnection* bus_ = nullptr;
  std::function<void()> pump_;
  guint subscriptions_[2] = {0, 0};
};

}  // namespace testsupport
