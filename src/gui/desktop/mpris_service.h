// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop control over the session D-Bus: the player as org.mpris.MediaPlayer2.zarbel
// on /org/mpris/MediaPlayer2, served by GDBus on the GUI thread's main loop (GTK runs
// GLib's default main context). Without a reachable session bus it does nothing and
// says nothing.
#pragma once
#include <memory>
#include <string>

#include "rules/mpris/player_control.h"

class MprisService {
 public:
  // Connects in the background; `control` must outlive the service.
  explicit MprisService(PlayerControl& control,
                        std::string busName = "org.mpris.MediaPlayer2.zarbel");
  ~MprisService();
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // Something may have changed: the state is compared once the main loop is idle and
  // PropertiesChanged tells what did.
  void Changed();
  // The position jumped (a seek): the Seeked signal.
  void Seeked(long long positionUs);

  // True once the bus name is ours (for tests and diagnostics).
  bool Published() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The session bus address the service would use: DBUS_SESSION_BUS_ADDRESS, else the
// per-user socket $XDG_RUNTIME_DIR/bus when it exists, else empty (no bus: no
// service, and no bus is started on the user's behalf).
std::string SessionBusAddress();
