// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/thread_priority.h"

#include <gio/gio.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace zarbel::audio {

namespace {

// Below what sound servers take for their own threads (PipeWire asks 20), above an
// ordinary client's nothing.
constexpr int kRealtimePriority = 10;
// What sound servers and their clients commonly ask for.
constexpr int kNice = -11;
// RealtimeKit answers at once; a bus that does not answer must not hold the thread.
constexpr int kBusTimeoutMs = 1000;
// Used when RealtimeKit does not say its own limit: its default.
constexpr long long kDefaultRtTimeUs = 200000;

constexpr const char* kName = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";

struct Unref {
  void operator()(GDBusConnection* c) const {
    g_dbus_connection_close_sync(c, nullptr, nullptr);
    g_object_unref(c);
  }
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using BusPtr = std::unique_ptr<GDBusConnection, Unref>;
using VariantPtr = std::unique_ptr<GVariant, Unref>;

// A connection of our own: the shared system connection would end the process when
// the bus goes away.
BusPtr SystemBus() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (!address) return nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return BusPtr(bus);
}

VariantPtr Call(GDBusConnection* bus, const char* interface, const char* method, GVariant* args) {
  return VariantPtr(g_dbus_connection_call_sync(bus, kName, kPath, interface, method, args, nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs,
                                                nullptr, nullptr));
}

// One of RealtimeKit's properties as a 64-bit number, or `otherwise`.
long long Property(GDBusConnection* bus, const char* name, long long otherwise) {
  VariantPtr reply =
      Call(bus, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kName, name));
  if (!reply) return otherwise;
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  VariantPtr value(boxed);
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32))
    return g_variant_get_int32(value.get());
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT64))
    return g_variant_get_int64(value.get());
  return otherwise;
}

// A real-time thread that never blocks is stopped after `us` of CPU instead of
// freezing the desktop. Never raised, only lowered.
bool LimitRealtimeCpu(long long us) {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return false;
  const auto wanted = static_cast<rlim_t>(us);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= wanted) return true;
  limit.rlim_cur = limit.rlim_max = wanted;
  return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool DirectRealtime(pid_t tid) {
  if (!LimitRealtimeCpu(kDefaultRtTimeUs)) return false;
  sched_param param{};
  param.sched_priority = kRealtimePriority;
  return sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

bool DirectNice(pid_t tid) { return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kNice) == 0; }

}  // namespace

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

namespace {

Scheduling Raise(pid_t tid, ThreadRole role, bool direct) {
  if (direct && role == ThreadRole::Output && DirectRealtime(tid)) {
    return {true, kRealtimePriority,
            "real-time " + std::to_string(kRealtimePriority) + " (direct)"};
  }
  BusPtr bus;  // opened only when the direct ways fail
  auto viaBus = [&]() -> GDBusConnection* {
    if (!bus) bus = SystemBus();
    return bus.get();
  };
  if (role == ThreadRole::Output && viaBus()) {
    const long long most = Property(bus.get(), "MaxRealtimePriority", 0);
    const long long rtTime = Property(bus.get(), "RTTimeUSecMax", kDefaultRtTimeUs);
    const int priority = static_cast<int>(std::min<long long>(kRealtimePriority, most));
    if (priority > 0 && LimitRealtimeCpu(rtTime) &&
        Call(bus.get(), kName, "MakeThreadRealtime",
             g_variant_new("(tu)", static_cast<guint64>(tid), static_cast<guint32>(priority)))) {
      return {true, priority, "real-time " + std::to_string(priority) + " (RealtimeKit)"};
    }
  }
  if (direct && DirectNice(tid))
    return {false, kNice, "nice " + std::to_string(kNice) + " (direct)"};
  if (viaBus()) {
    const int nice =
        static_cast<int>(std::max<long long>(kNice, Property(bus.get(), "MinNiceLevel", 0)));
    if (nice < 0 && Call(bus.get(), kName, "MakeThreadHighPriority",
                         g_variant_new("(ti)", static_cast<guint64>(tid), nice))) {
      return {false, nice, "nice " + std::to_string(nice) + " (RealtimeKit)"};
    }
  }
  return {false, 0, "unchanged"};
}

}  // namespace

Scheduling RaiseThread(pid_t tid, ThreadRole role) { return Raise(tid, role, true); }
Scheduling RaiseThreadThroughBus(pid_t tid, ThreadRole role) { return Raise(tid, role, false); }

}  // namespace zarbel::audio
