// SPDX-License-Identifier: GPL-3.0-or-later
// The D-Bus service on a private bus, with a stand-in player: what a desktop client
// sees and what reaches the player.
#include "gui/desktop/mpris_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/private_bus.h"
#include "support/test_media.h"

namespace {

using testsupport::BusClient;
using testsupport::PrivateBus;

constexpr const char* kName = "org.mpris.MediaPlayer2.zarbel";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

// Tests write state and position directly, and calls keeps the commands in the order they arrived.
// The getters log nothing, so property reads do not disturb the expected lists.
class StandInPlayer : public PlayerControl {
 public:
  PlayerState state;
  long long position = 0;
  std::vector<std::string> calls;

  PlayerState State() override { return state; }
  long long PositionUs() override { return position; }
  void Play() override { calls.push_back("Play"); }
  void Pause() override { calls.push_back("Pause"); }
  void PlayPause() override { calls.push_back("PlayPause"); }
  void Stop() override { calls.push_back("Stop"); }
  void Next() override { calls.push_back("Next"); }
  void Previous() override { calls.push_back("Previous"); }
  // Moves the stored position and returns the new one, the figure a seek signal is expected to
  // carry.
  long long SeekBy(long long offset) override {
    calls.push_back("SeekBy " + std::to_string(offset));
    return position += offset;
  }
  // Echoes the requested position without storing it, so position keeps its earlier value.
  long long SetPosition(const std::string& id, long long to) override {
    calls.push_back("SetPosition " + id + " " + std::to_string(to));
    return to;
  }
  // std::to_string prints a double with six decimals, so 0.25 is logged as "SetVolume 0.250000".
  void SetVolume(double volume) override { calls.push_back("SetVolume " + std::to_string(volume)); }
  void Raise() override { calls.push_back("Raise"); }
  void Quit() override { calls.push_back("Quit"); }
};

// FALSE means do not block: with nothing ready the call returns at once, so loops with a fixed
// number of pumps always finish.
void Pump() { g_main_context_iteration(nullptr, FALSE); }

// With annotated set, the text also carries types, such as int64 or objectpath. GLib allocates the
// text, so it is copied and then freed here.
std::string Printed(GVariant* value, bool annotated) {
  gchar* text = g_variant_print(value, annotated);
  std::string result = text;
  g_free(text);
  return result;
}

// Members are destroyed in reverse order: the service goes first, then the client, and the player
// and the bus outlive both. Keep the declarations in this order.
class Mpris : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Running()) << "dbus-daemon did not start";
    client_ = std::make_unique<BusClient>(bus_.Address(), Pump);
    player_.state.status = "Playing";
    player_.state.hasTrack = true;
    // The fifth field, the album, is left empty on purpose; the metadata test relies on it being
    // absent from the bus.
    player_.state.track = {"/org/zarbel/track/4", 61000000, "Song", "Ann", "",
                           "file:///m/song.mp3"};
    player_.state.volume = 0.75;
    player_.state.canPause = player_.state.canPlay = player_.state.canSeek = true;
    service_ = std::make_unique<MprisService>(player_);
    // Publishing completes only as the loop runs. Without this wait the first call of a test could
    // come before the name is owned.
    ASSERT_TRUE(client_->PumpUntil([&] { return service_->Published(); }));
  }

  PrivateBus bus_;
  StandInPlayer player_;
  std::unique_ptr<BusClient> client_;
  std::unique_ptr<MprisService> service_;
};

TEST_F(Mpris, RootInterfaceNamesThePlayerAndWhatItOpens) {
  EXPECT_TRUE(client_->HasOwner(kName));
  EXPECT_EQ(client_->GetString(kName, kRoot, "Identity"), "Zarbel");
  EXPECT_EQ(client_->GetString(kName, kRoot, "DesktopEntry"), "zarbel");
  for (const char* flag : {"CanQuit", "CanRaise"}) {
    GVariant* v = client_->Get(kName, kRoot, flag);
    ASSERT_NE(v, nullptr) << flag;
    EXPECT_TRUE(g_variant_get_boolean(v)) << flag;
    g_variant_unref(v);
  }
  GVariant* schemes = client_->Get(kName, kRoot, "SupportedUriSchemes");
  ASSERT_NE(schemes, nullptr);
  EXPECT_EQ(Printed(schemes, false), "['file']");
  g_variant_unref(schemes);
  GVariant* types = client_->Get(kName, kRoot, "SupportedMimeTypes");
  ASSERT_NE(types, nullptr);
  gsize n = 0;
  // g_variant_get_strv allocates only the array; the strings still belong to the variant. Hence
  // g_free on the array alone, and the unref after it.
  g_free(g_variant_get_strv(types, &n));
  EXPECT_GE(n, 10u);
  g_variant_unref(types);

  EXPECT_TRUE(client_->Call(kName, kRoot, "Raise"));
  EXPECT_TRUE(client_->Call(kName, kRoot, "Quit"));
  EXPECT_EQ(player_.calls, (std::vector<std::string>{"Raise", "Quit"}));
}

TEST_F(Mpris, PlayerPropertiesCarryTheirTypes) {
  EXPECT_EQ(client_->GetString(kName, kPlayer, "PlaybackStatus"), "Playing");
  GVariant* metadata = client_->Get(kName, kPlayer, "Metadata");
  ASSERT_NE(metadata, nullptr);
  const std::string printed = Printed(metadata, true);
  // Artist is a list, length 64-bit, the id an object path; no album when untagged.
  EXPECT_NE(printed.find("'xesam:artist': <['Ann']>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'mpris:length': <int64 61000000>"), std::string::npos) << printed;
  EXPECT_NE(printed.find("objectpath '/org/zarbel/track/4'"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("xesam:album"), std::string::npos) << printed;
  g_variant_unref(metadata);

  // No Changed() follows: reading Position has to ask the player at that moment.
  player_.position = 12345678;
  GVariant* position = client_->Get(kName, kPlayer, "Position");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(g_variant_get_int64(position), 12345678);
  g_variant_unref(position);
  GVariant* volume = client_->Get(kName, kPlayer, "Volume");
  ASSERT_NE(volume, nullptr);
  EXPECT_DOUBLE_EQ(g_variant_get_double(volume), 0.75);
  g_variant_unref(volume);
  GVariant* control = client_->Get(kName, kPlayer, "CanControl");
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(g_variant_get_boolean(control));
  g_variant_unref(control);
}

TEST_F(Mpris, MethodsReachThePlayerAndSeeksAreSignalled) {
  for (const char* method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"}) {
    EXPECT_TRUE(client_->Call(kName, kPlayer, method)) << method;
  }
  player_.position = 1000000;
  // g_variant_new takes variable arguments, so the value must be exactly 64 bits wide to match
  // "x"; hence gint64 and not a plain literal.
  EXPECT_TRUE(client_->Call(kName, kPlayer, "Seek", g_variant_new("(x)", gint64{-250000})));
  EXPECT_TRUE(client_->Call(kName, kPlayer, "SetPosition",
                            g_variant_new("(ox)", "/org/zarbel/track/4", gint64{30000000})));
  EXPECT_TRUE(client_->Set(kName, kPlayer, "Volume", g_variant_new_double(0.25)));
  EXPECT_EQ(player_.calls,
            (std::vector<std::string>{"Play", "Pause", "PlayPause", "Stop", "Next", "Previous",
                                      "SeekBy -250000", "SetPosition /org/zarbel/track/4 30000000",
                                      "SetVolume 0.250000"}));
  // A method's reply does not show that its signal has arrived too, so the count is awaited before
  // the values are compared.
  ASSERT_TRUE(client_->PumpUntil([&] { return client_->seekedTo.size() == 2; }));
  // The first is 1000000 - 250000 = 750000, the second the position that SetPosition echoed.
  EXPECT_EQ(client_->seekedTo, (std::vector<long long>{750000, 30000000}));

  // Opening by URI is refused with an error, not a hang; read-only properties stay so.
  std::string error;
  EXPECT_FALSE(
      client_->Call(kName, kPlayer, "OpenUri", g_variant_new("(s)", "file:///x.mp3"), &error));
  EXPECT_NE(error.find("NotSupported"), std::string::npos) << error;
  EXPECT_FALSE(client_->Set(kName, kPlayer, "PlaybackStatus", g_variant_new_string("Paused")));
}

TEST_F(Mpris, ChangesAreSentOnceEachAndOnlyWhenSomethingChanged) {
  service_->Changed();
  // An absent signal cannot be waited for, so the loop gets a fixed number of turns in which a
  // wrong one could show up.
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_TRUE(client_->signals.empty());

  player_.state.status = "Paused";
  player_.state.volume = 0.5;
  service_->Changed();
  service_->Changed();  // two notices before the loop is idle: one signal
  ASSERT_TRUE(client_->WaitForSignal("Volume"));
  // Volume has been seen by now; the extra turns let a second, duplicate signal arrive before the
  // exact comparison.
  for (int i = 0; i < 20; ++i) Pump();
  EXPECT_EQ(client_->signals, (std::vector<std::string>{"PlaybackStatus", "Volume"}));

  // Title, artist and length stay the same: a new id alone must make Metadata count as changed.
  player_.state.track.trackId = "/org/zarbel/track/5";
  service_->Changed();
  ASSERT_TRUE(client_->WaitForSignal("Metadata", 2));
}

TEST_F(Mpris, ASecondPlayerTakesAnInstanceName) {
  StandInPlayer other;
  MprisService second(other);
  ASSERT_TRUE(client_->PumpUntil([&] { return second.Published(); }));
  // Both services share this process and its id. The suffix is needed because the fixture's
  // service already holds the plain name.
  EXPECT_TRUE(client_->HasOwner(std::string(kName) + ".instance" + std::to_string(::getpid())));
  EXPECT_TRUE(client_->HasOwner(kName));
}

TEST(MprisWithoutBus, NoAddressMeansNoServiceAndNoWait) {
  testsupport::TempDir runtime;
  const char* oldAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied into a string because the pointer from getenv may become invalid once the environment
  // is changed.
  const std::string keepAddress = oldAddress ? oldAddress : "";
  const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keepRuntime = oldRuntime ? oldRuntime : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  // Both variables matter: the runtime directory now points to a fresh temporary folder, so no
  // address can be found there either. The checks in this test are EXPECT, not ASSERT, since an
  // early return would skip restoring the environment.
  EXPECT_EQ(SessionBusAddress(), "");
  {
    StandInPlayer player;
    MprisService service(player);
    // Notices given while there is no connection must be harmless.
    service.Changed();
    service.Seeked(5);
    for (int i = 0; i < 20; ++i) Pump();
    EXPECT_FALSE(service.Published());
  }
  // An address where nothing listens: the connection fails quietly.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime.File("nothing")).c_str(), 1);
  {
    StandInPlayer player;
    MprisService service(player);
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_FALSE(service.Published());
  }
  // A service dropped while it still connects.
  {
    StandInPlayer player;
    MprisService service(player);
  }
  // The service and player above are already gone, so whatever their connection attempt left
  // pending runs here without them.
  for (int i = 0; i < 50; ++i) Pump();
  // The old pointer is only tested for null; the value comes from the copy. A variable that was
  // not set is removed again, as an empty one is not the same as none.
  if (oldAddress) ::setenv("DBUS_SESSION_BUS_ADDRESS", keepAddress.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", keepRuntime.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
