// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/desktop/mpris_service.h"
#include "gui/desktop/session_bus.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "rules/mpris/mpris_rules.h"

namespace {

// Offers the player to the desktop over a D-Bus connection of its own. Connected hands the
// finished connection to Publish, which registers both interfaces and then asks for the bus name.
// From there method calls and property reads go straight to the PlayerControl, while state changes
// go out through one idle callback that compares the current state with the one last announced.
// All of this shares one Impl without a lock, so it relies on running on a single main loop, and
// the Impl must withdraw its callbacks before it goes.
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// GDBus checks incoming calls against this text before it passes them on, so a method or property
// has to be listed here as well as handled below, and Call can unpack its arguments by the types
// given here. Publish registers the first two interfaces.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
    <method name="SetPosition">
      <arg name="TrackId" type="o" direction="in"/>
      <arg name="Position" type="x" direction="in"/>
    </method>
    <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// The types the desktop entry offers to open.
const char* const kMimeTypes[] = {"audio/mpeg",
                                  "audio/x-wav",
                                  "audio/wav",
                                  "audio/x-ms-wma",
                                  "audio/flac",
                                  "audio/x-flac",
                                  "audio/ogg",
                                  "audio/x-vorbis+ogg",
                                  "audio/x-opus+ogg",
                                  "audio/mp4",
                                  "audio/x-m4a",
                                  "audio/aac",
                                  "audio/midi",
                                  "audio/x-midi",
                                  "audio/x-mod",
                                  "audio/x-s3m",
                                  "audio/x-xm",
                                  "audio/x-it",
                                  "audio/x-mpegurl",
                                  "audio/mpegurl",
                                  "application/x-cd-image",
                                  nullptr};

// The result is a floating reference that whoever receives it takes over. Without a track it is an
// empty dictionary, still of the type the property declares.
GVariant* MetadataVariant(const PlayerState& state) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
  if (state.hasTrack) {
    const TrackMetadata& t = state.track;
    // D-Bus accepts only a well-formed object path here, so trackId must already be one; it does
    // not go through the UTF-8 repair below.
    g_variant_builder_add(&b, "{sv}", "mpris:trackid",
                          g_variant_new_object_path(t.trackId.c_str()));
    // A length of 0 or less is left out rather than announced as a track of no duration.
    if (t.lengthUs > 0) {
      g_variant_builder_add(&b, "{sv}", "mpris:length", g_variant_new_int64(t.lengthUs));
    }
    // Tags and paths may hold bytes that are not UTF-8; D-Bus strings must be.
    auto text = [](const std::string& s) {
      gchar* valid = g_utf8_make_valid(s.c_str(), static_cast<gssize>(s.size()));
      // The variant takes its own copy, which is why the repaired text can be freed right after.
      GVariant* v = g_variant_new_string(valid);
      g_free(valid);
      return v;
    };
    g_variant_builder_add(&b, "{sv}", "xesam:title", text(t.title));
    if (!t.artist.empty()) {
      // The key calls for a list of strings even for one name. The artist text becomes a single
      // entry: "A & B" stays one artist and is not split.
      GVariantBuilder artists;
      g_variant_builder_init(&artists, G_VARIANT_TYPE("as"));
      g_variant_builder_add_value(&artists, text(t.artist));
      g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_builder_end(&artists));
    }
    if (!t.album.empty()) g_variant_builder_add(&b, "{sv}", "xesam:album", text(t.album));
    if (!t.url.empty()) g_variant_builder_add(&b, "{sv}", "xesam:url", text(t.url));
  }
  return g_variant_builder_end(&b);
}

// Values come from the snapshot `s`, except Position, which is asked of the control at the moment
// of reading. An unknown name gives null; Get turns that into an error, but Compare adds the
// result unchecked, so every name ChangedProperties can return needs a branch here.
GVariant* PlayerProperty(const std::string& name, const PlayerState& s, PlayerControl& control) {
  if (name == "PlaybackStatus") return g_variant_new_string(s.status.c_str());
  if (name == "Metadata") return MetadataVariant(s);
  if (name == "Volume") return g_variant_new_double(s.volume);
  if (name == "Position") return g_variant_new_int64(control.PositionUs());
  if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate")
    return g_variant_new_double(1.0);
  if (name == "CanGoNext") return g_variant_new_boolean(s.canGoNext);
  if (name == "CanGoPrevious") return g_variant_new_boolean(s.canGoPrevious);
  if (name == "CanPlay") return g_variant_new_boolean(s.canPlay);
  if (name == "CanPause") return g_variant_new_boolean(s.canPause);
  if (name == "CanSeek") return g_variant_new_boolean(s.canSeek);
  if (name == "CanControl") return g_variant_new_boolean(TRUE);
  return nullptr;
}

GVariant* RootProperty(const std::string& name) {
  if (name == "CanQuit" || name == "CanRaise") return g_variant_new_boolean(TRUE);
  if (name == "HasTrackList") return g_variant_new_boolean(FALSE);
  if (name == "Identity") return g_variant_new_string("Zarbel");
  if (name == "DesktopEntry") return g_variant_new_string("zarbel");
  if (name == "SupportedUriSchemes") {
    // The closing null marks the end of the list, as the length of -1 below asks for; kMimeTypes
    // ends the same way.
    const char* const schemes[] = {"file", nullptr};
    return g_variant_new_strv(schemes, -1);
  }
  if (name == "SupportedMimeTypes") return g_variant_new_strv(kMimeTypes, -1);
  return nullptr;
}

}  // namespace

// A non-empty DBUS_SESSION_BUS_ADDRESS settles the matter: if it stands for no bus, the result is
// empty and the runtime folder is not tried. Otherwise XDG_RUNTIME_DIR=/run/user/1000 leads to the
// socket /run/user/1000/bus.
std::string SessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return IsNoSessionBusAddress(address) ? std::string() : std::string(address);
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // Only a socket counts, not a plain file or folder of that name. Whether anything listens on
    // it shows later, when the connection is made.
    if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      // The socket path is plain here; escape it as a D-Bus address value.
      gchar* escaped = g_dbus_address_escape_value(socket.c_str());
      std::string result = std::string("unix:path=") + escaped;
      g_free(escaped);
      return result;
    }
  }
  return {};
}

// The connection finishes after the service may have gone: the callback holds this
// instead of the service, which clears it when it goes.
struct PendingConnect {
  MprisService::Impl* impl;
};

// GDBus and the main loop hold plain pointers to this object, so whatever is registered with
// `this` must be withdrawn or cancelled in the destructor.
struct MprisService::Impl {
  PlayerControl& control;
  // Set only while the connection is being made. The Connected callback owns and frees it; this is
  // just the way to reach it.
  PendingConnect* pending = nullptr;
  std::string busName;
  GCancellable* cancel = g_cancellable_new();
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* node = nullptr;
  // Registration numbers from GDBus; 0 means not registered.
  guint objects[2] = {0, 0};
  // The waiting idle callback, or 0 when there is none.
  guint idle = 0;
  bool published = false;
  // The state clients were last told of, against which Compare looks for changes.
  PlayerState last;

  Impl(PlayerControl& c, std::string name) : control(c), busName(std::move(name)) {}

  ~Impl() {
    // Connected still runs after the cancel below, and this null is how it learns that the service
    // is gone.
    if (pending) pending->impl = nullptr;
    // Left in place, the idle callback would call Compare on a destroyed object.
    if (idle) g_source_remove(idle);
    g_cancellable_cancel(cancel);
    for (guint id : objects) {
      if (id && bus) g_dbus_connection_unregister_object(bus, id);
    }
    if (node) g_dbus_node_info_unref(node);
    if (bus) {
      // Replies and signals already queued go out; closing then gives up the name at once.
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      // This connection was opened for the service alone, so closing it cuts off no other user of
      // the session bus.
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_object_unref(cancel);
  }

  static void Connected(GObject*, GAsyncResult* result, gpointer data) {
    // Ownership is taken first, so every way out of the callback frees the record.
    std::unique_ptr<PendingConnect> pending(static_cast<PendingConnect*>(data));
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
    if (error) g_error_free(error);  // no bus: the player runs on without
    // The connection may have succeeded although the service has gone; its reference is then
    // dropped here, as nobody else will do it.
    if (!pending->impl) {
      if (bus) g_object_unref(bus);
      return;
    }
    // The record is freed when this callback returns, so the destructor must no longer find it.
    pending->impl->pending = nullptr;
    if (bus) pending->impl->Publish(bus);
  }

  // Takes over the caller's reference. The objects are registered before the name is requested, so
  // a client that sees the name appear can call them at once.
  void Publish(GDBusConnection* connection) {
    bus = connection;
    // With this set, GDBus would end the process when the bus goes away.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // One table serves both interfaces; the callbacks tell them apart by the interface name they
    // are given.
    static const GDBusInterfaceVTable vtable = {&Impl::Call, &Impl::Get, &Impl::Set, {}};
    for (int i = 0; i < 2; ++i) {
      objects[i] = g_dbus_connection_register_object(bus, kObjectPath, node->interfaces[i], &vtable,
                                                     this, nullptr, nullptr);
    }
    // Clients read the first values themselves, so only what differs from this point on needs a
    // signal.
    last = control.State();
    RequestName();
  }

  // Asks the bus for the name, without waiting in its queue.
  void RequestName() {
    constexpr guint32 kDoNotQueue = 4;
    g_dbus_connection_call(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", busName.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancel, &Impl::NameReply, this);
  }

  static void NameReply(GObject* connection, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    if (!reply) {
      // Cancelled means the service has gone: `data` must not be touched.
      g_error_free(error);
      return;
    }
    auto* self = static_cast<Impl*>(data);
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    constexpr guint32 kPrimaryOwner = 1, kAlreadyOwner = 4;
    // Any other answer means the name is held elsewhere, since waiting for it was declined.
    if (answer == kPrimaryOwner || answer == kAlreadyOwner) {
      self->published = true;
    } else if (self->busName.find(".instance") == std::string::npos) {
      // Another player of ours has the name: take the instance name desktops also look for.
      self->busName += ".instance" + std::to_string(::getpid());
      // The second request goes out as, say, org.mpris.MediaPlayer2.zarbel.instance4321 for
      // process 4321. If that is refused too, the ".instance" already in the name stops a third
      // try, and the service stays unpublished.
      self->RequestName();
    }
  }

  // Each invocation must be answered exactly once: OpenUri answers with an error and returns,
  // while all other methods run on to the shared empty reply.
  static void Call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                   const gchar* method, GVariant* args, GDBusMethodInvocation* invocation,
                   gpointer data) {
    auto* self = static_cast<Impl*>(data);
    PlayerControl& c = self->control;
    const std::string m = method;
    // Negative means that nothing jumped. A position of 0 is a real jump, to the start of the
    // track, and is signalled.
    long long seeked = -1;
    if (std::string(interface) == kRootInterface) {
      if (m == "Raise") c.Raise();
      else if (m == "Quit") c.Quit();
    } else if (m == "Next") {
      c.Next();
    } else if (m == "Previous") {
      c.Previous();
    } else if (m == "Pause") {
      c.Pause();
    } else if (m == "PlayPause") {
      c.PlayPause();
    } else if (m == "Stop") {
      c.Stop();
    } else if (m == "Play") {
      c.Play();
    } else if (m == "Seek") {
      gint64 offset = 0;
      g_variant_get(args, "(x)", &offset);
      // The offset is relative and in microseconds: -5000000 goes back five seconds. The control
      // returns where it landed, which is what Seeked has to carry.
      seeked = c.SeekBy(offset);
    } else if (m == "SetPosition") {
      const gchar* track = nullptr;
      gint64 position = 0;
      // The "&" borrows the track id from `args`, so it is not freed here and lasts only as long
      // as they do.
      g_variant_get(args, "(&ox)", &track, &position);
      seeked = c.SetPosition(track, position);
    } else if (m == "OpenUri") {
      g_dbus_method_invocation_return_dbus_error(invocation,
                                                 "org.mpris.MediaPlayer2.Error.NotSupported",
                                                 "Add files through the playlists");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (seeked >= 0) self->EmitSeeked(seeked);
    // The command may have changed the state; the comparison waits for the idle loop and finds
    // out.
    self->Schedule();
  }

  // State is taken afresh for each read, so a client can see a value before PropertiesChanged
  // announces it. A null result must come with `error` set.
  static GVariant* Get(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                       const gchar* property, GError** error, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    GVariant* value = std::string(interface) == kRootInterface
                          ? RootProperty(property)
                          : PlayerProperty(property, self->control.State(), self->control);
    if (!value)
      g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
  }

  static gboolean Set(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                      const gchar* property, GVariant* value, GError** error, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string name = property;
    if (std::string(interface) == kPlayerInterface && name == "Volume") {
      // No signal is sent from here: the scheduled comparison announces the volume if it really
      // changed.
      self->control.SetVolume(g_variant_get_double(value));
      self->Schedule();
      return TRUE;
    }
    // The rate is fixed at 1; writing it is accepted and changes nothing.
    if (std::string(interface) == kPlayerInterface && name == "Rate") return TRUE;
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "%s is read-only", property);
    return FALSE;
  }

  // Clients work out the position themselves between signals, so a jump has to be told. Before the
  // connection is up there is nobody to tell, and the signal is dropped.
  void EmitSeeked(long long positionUs) {
    if (!bus) return;
    g_dbus_connection_emit_signal(bus, nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                  g_variant_new("(x)", static_cast<gint64>(positionUs)), nullptr);
  }

  void Schedule() {
    // Several changes in a row share one comparison: three calls before the loop is idle give at
    // most one signal. Nothing is lost by returning without a bus, as Publish takes the state
    // afresh.
    if (!bus || idle) return;
    idle = g_idle_add(&Impl::Compare, this);
  }

  static gboolean Compare(gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // Cleared first, so that a change from here on can schedule another run and the destructor
    // does not remove a source that is already ending.
    self->idle = 0;
    PlayerState now = self->control.State();
    const std::vector<std::string> changed = ChangedProperties(self->last, now);
    if (!changed.empty()) {
      static const gchar* const kNone[] = {nullptr};  // no property is only invalidated
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
      for (const std::string& name : changed) {
        g_variant_builder_add(&b, "{sv}", name.c_str(), PlayerProperty(name, now, self->control));
      }
      // Building the message uses up `b`, so it needs no clearing.
      g_dbus_connection_emit_signal(
          self->bus, nullptr, kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
          g_variant_new("(sa{sv}^as)", kPlayerInterface, &b, kNone), nullptr);
      self->last = std::move(now);
    }
    return G_SOURCE_REMOVE;
  }
};

// Returns before the connection is made. With no bus address `bus` stays null, and Changed and
// Seeked then do nothing.
MprisService::MprisService(PlayerControl& control, std::string busName)
    : impl_(std::make_unique<Impl>(control, std::move(busName))) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return;
  // The flags make GDBus authenticate and greet the bus, which must happen before a name can be
  // requested. The callback comes later from the main loop, when `pending` is already set.
  g_dbus_connection_new_for_address(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, impl_->cancel, &Impl::Connected, impl_->pending = new PendingConnect{impl_.get()});
}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
MprisService::~MprisService() = default;

void MprisService::Changed() { impl_->Schedule(); }
void MprisService::Seeked(long long positionUs) { impl_->EmitSeeked(positionUs); }
// False until the bus has granted a name, and for good if both the plain and the instance name are
// refused.
bool MprisService::Published() const { return impl_->published; }
