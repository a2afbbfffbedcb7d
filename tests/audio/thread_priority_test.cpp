// SPDX-License-Identifier: GPL-3.0-or-later
// Asking RealtimeKit for the engine threads' scheduling, against a stand-in service on
// a private bus that plays the system bus: what is asked, in what order, and that a
// refusal or a missing bus falls back quietly.
#include "audio/thread_priority.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/private_bus.h"
#include "support/scoped_env.h"

namespace zarbel::audio {
namespace {

// Puts a pretend RealtimeKit on a private bus and checks what RaiseThreadThroughBus asks of it and
// reports back. FakeRealtimeKit answers D-Bus calls on a thread of its own, and its constructor
// returns only once that thread has asked for the service's name. Method writes requests down
// under mutex_, and the test thread reads them back through Requests after the call. The argument
// types in this XML have to agree with the formats that Method unpacks and the variants that
// Property returns. The second test starts no service and expects no change.
constexpr const char* kInterface = R"(
<node><interface name="org.freedesktop.RealtimeKit1">
  <method name="MakeThreadRealtime"><arg name="thread" type="t" direction="in"/>
    <arg name="priority" type="u" direction="in"/></method>
  <method name="MakeThreadHighPriority"><arg name="thread" type="t" direction="in"/>
    <arg name="priority" type="i" direction="in"/></method>
  <property name="MaxRealtimePriority" type="i" access="read"/>
  <property name="MinNiceLevel" type="i" access="read"/>
  <property name="RTTimeUSecMax" type="x" access="read"/>
</interface></node>)";

// The service on its own thread and main loop. It grants or refuses and writes down
// each request with the RLIMIT_RTTIME in force when it came.
class FakeRealtimeKit {
 public:
  FakeRealtimeKit(const std::string& address, bool grantRealtime) : grantRealtime_(grantRealtime) {
    // Started in the body, not in the initialiser list: Serve uses loop_, mutex_ and ready_, which
    // are declared after thread_ and must be constructed before it runs.
    thread_ = std::thread([this, address] { Serve(address); });
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a service that became ready before this wait began, when the
    // notification has already gone by.
    ready_.wait(lock, [&] { return ready; });
  }
  ~FakeRealtimeKit() {
    // Ends g_main_loop_run in Serve, which then closes the connection. The join keeps this object
    // alive until that is done, since the callbacks hold a pointer to it.
    g_main_loop_quit(loop_);
    thread_.join();
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  bool ready = false;

 private:
  void Serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers an object's calls to the context that was the thread's default at
    // registration, so this has to come before the object is registered for Method and Property to
    // run on this thread's loop.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    // The message bus flag makes GDBus introduce itself to the bus daemon, which must happen
    // before a name can be requested.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &FakeRealtimeKit::Method, &FakeRealtimeKit::Property, nullptr, {}};
    // Registered before the name is requested, so a client that finds the name also finds the
    // object. The `this` passed here comes back as `self` in Method.
    g_dbus_connection_register_object(bus, "/org/freedesktop/RealtimeKit1", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.RealtimeKit1", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        2000, nullptr, nullptr);
    if (owned) g_variant_unref(owned);
    {
      // Set under the mutex, so the constructor cannot test the flag, miss the notification and
      // then sleep on.
      std::lock_guard<std::mutex> lock(mutex_);
      ready = true;
    }
    ready_.notify_all();
    g_main_loop_run(loop_);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  static void Method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* args, GDBusMethodInvocation* call,
                     gpointer self) {
    auto* kit = static_cast<FakeRealtimeKit*>(self);
    rlimit limit{};
    // The limit belongs to the whole process, so this thread sees what the caller set on its own
    // thread.
    getrlimit(RLIMIT_RTTIME, &limit);
    guint64 tid = 0;
    gint64 priority = 0;
    // The two methods differ in signature, unsigned for real-time and signed for nice. Both widen
    // to 64 bits, so 7 and -8 print as they are.
    if (std::string(method) == "MakeThreadRealtime") {
      guint32 p = 0;
      g_variant_get(args, "(tu)", &tid, &p);
      priority = p;
    } else {
      gint32 p = 0;
      g_variant_get(args, "(ti)", &tid, &p);
      priority = p;
    }
    {
      // Written down before the reply goes out, so a caller that has its answer can already find
      // the entry in Requests.
      std::lock_guard<std::mutex> lock(kit->mutex_);
      kit->requests_.push_back(std::string(method) + " " + std::to_string(tid) + " " +
                               std::to_string(priority) + " rttime " +
                               std::to_string(limit.rlim_max));
    }
    // Only the real-time request can be refused; the nice request is granted in either mode, which
    // gives the fallback something to reach.
    if (std::string(method) == "MakeThreadRealtime" && !kit->grantRealtime_) {
      g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.AccessDenied",
                                                 "not allowed");
    } else {
      // A null value sends an empty reply, as neither method declares an output argument.
      g_dbus_method_invocation_return_value(call, nullptr);
    }
  }
  static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                            const gchar* name, GError**, gpointer) {
    const std::string n = name;
    if (n == "MaxRealtimePriority") return g_variant_new_int32(7);
    if (n == "MinNiceLevel") return g_variant_new_int32(-8);
    // The remaining property is RTTimeUSecMax; its value is the rttime figure expected in the
    // requests.
    return g_variant_new_int64(150000);
  }

  const bool grantRealtime_;
  std::thread thread_;
  // Written by the service thread before it sets ready, so the destructor sees it after the
  // constructor's wait.
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::string> requests_;
};

TEST(ThreadPriority, RealtimeKitIsAskedWithinItsLimitsAndARefusalFallsBackToNice) {
  testsupport::PrivateBus bus;
  ASSERT_TRUE(bus.Running());
  testsupport::ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
  const pid_t self = CurrentThreadId();
  const std::string tid = std::to_string(self);
  struct Case {
    ThreadRole role;
    bool grant;
    Scheduling got;
    std::vector<std::string> asked;
  };
  // The cases share one process, and a hard limit once lowered stays lowered: the decoder's case
  // runs after the output cases and expects 150000 too.
  const Case cases[] = {
      // The output: real-time at the service's ceiling, after RLIMIT_RTTIME was lowered.
      {ThreadRole::Output,
       true,
       {true, 7, "real-time 7 (RealtimeKit)"},
       {"MakeThreadRealtime " + tid + " 7 rttime 150000"}},
      // Refused: the highest nice value the service allows, ours being -11.
      {ThreadRole::Output,
       false,
       {false, -8, "nice -8 (RealtimeKit)"},
       {"MakeThreadRealtime " + tid + " 7 rttime 150000",
        "MakeThreadHighPriority " + tid + " -8 rttime 150000"}},
      // The decoder never asks for real-time.
      {ThreadRole::Decoder,
       true,
       {false, -8, "nice -8 (RealtimeKit)"},
       {"MakeThreadHighPriority " + tid + " -8 rttime 150000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.got.how);
    // A new service for each case starts with an empty list. Its destructor closes the connection,
    // which gives up the bus name for the next one.
    FakeRealtimeKit kit(bus.Address(), c.grant);
    const Scheduling got = RaiseThreadThroughBus(self, c.role);
    EXPECT_EQ(got.realtime, c.got.realtime);
    EXPECT_EQ(got.priority, c.got.priority);
    EXPECT_EQ(got.how, c.got.how);
    // Comparing whole lists checks the order as well, and an extra request fails the case.
    EXPECT_EQ(kit.Requests(), c.asked);
  }
}

TEST(ThreadPriority, WithoutABusOrAServiceNothingChangesAndNothingWaitsLong) {
  testsupport::PrivateBus bus;  // a bus where nobody owns the service's name
  ASSERT_TRUE(bus.Running());
  // Two failures: a socket that cannot be reached, and a working bus on which the service is
  // absent.
  for (const std::string& address : {std::string("unix:path=/nonexistent/bus"), bus.Address()}) {
    SCOPED_TRACE(address);
    testsupport::ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", address.c_str());
    const auto start = std::chrono::steady_clock::now();
    const Scheduling got = RaiseThreadThroughBus(CurrentThreadId(), ThreadRole::Output);
    EXPECT_EQ(got.how, "unchanged");
    // Well under the 25 seconds that a D-Bus call waits by default, so a call left hanging for its
    // reply fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

}  // namespace
}  // namespace zarbel::audio
