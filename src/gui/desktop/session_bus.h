// SPDX-License-Identifier: GPL-3.0-or-later
// The program and the session bus going away. GIO's shared session connection (which
// the toolkit's file chooser opens) ends the whole process with SIGTERM when the bus
// closes, unless told otherwise; the program plays on without a bus instead.
#pragma once

// Main thread, early. Asks for the shared session connection without waiting (a stalled
// bus must not hold up the start) and, once it is there, turns its exit-on-close off and
// keeps it for the life of the process, so that every later user of the shared
// connection gets this one. Nothing happens when no session bus is configured
// (DBUS_SESSION_BUS_ADDRESS unset and no $XDG_RUNTIME_DIR/bus). `ready` (may be null)
// is called on the main loop once that is settled either way.
void KeepRunningWithoutSessionBus(void (*ready)() = nullptr);

// Main thread, first thing in main(), before any other thread runs. With no session bus
// configured, libdbus (under the sound library) and GIO would each start one by forking
// `dbus-launch --autolaunch` from whatever thread asks first: a fork from a running
// program with other threads, which can leave a child stuck on a lock it copied held, and
// a stray bus daemon behind. This names an address where no bus can be instead, so that
// both fail at once and quietly; the program's own bus users take it as "no bus".
void NameNoSessionBusWhenThereIsNone();

// Whether a session bus is configured: an address that is not the one set above, or
// $XDG_RUNTIME_DIR/bus.
bool SessionBusConfigured();

// True when DBUS_SESSION_BUS_ADDRESS holds the address set by the function above.
bool IsNoSessionBusAddress(const char* address);
