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
