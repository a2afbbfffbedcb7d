// SPDX-License-Identifier: GPL-3.0-or-later
// Rules for the main window's size and place: how it follows the panel when groups are
// shown or hidden, and where a stored window goes on the screen there is now. Plain
// numbers in pixels; the frame applies them.
#pragma once

struct Extent {
  int width = 0;
  int height = 0;
  bool operator==(const Extent& o) const { return width == o.width && height == o.height; }
};

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// The client size after the panel's minimum changes from oldMin to newMin: the room the
// user gave beyond the old minimum is kept on each axis, so a window at its minimum
// follows the panel as before and a window made larger stays larger by as much.
Extent RefittedClient(Extent client, Extent oldMin, Extent newMin);

// A stored client size made valid: never below the panel's minimum; a size that was
// never stored (0 or less on an axis) is the minimum on that axis.
Extent RestoredClient(Extent stored, Extent min);

// A window (outer box) moved and shrunk, where it can, to lie on the screen's work area:
// no wider or taller than the area unless `min` (outer) says otherwise, and with its
// top-left corner on the area. Where it does not fit it starts at the area's edge.
Box PlaceOnScreen(Box window, Box area, Extent min);
