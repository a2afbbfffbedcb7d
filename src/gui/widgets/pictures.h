// SPDX-License-Identifier: GPL-3.0-or-later
// Built-in pictures. Each set maps an index to a picture that the toolkit draws at the
// screen's scale (a bundle of sizes); an index outside the set gives an empty bundle.
// The sizes below are the pictures' sizes at scale 1.
#pragma once
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

#include <string>

wxBitmapBundle ToolbarPicture(
    int index);  // 16x16: 0 save, 1 load, 2 append, 3 loop, 5 mixer, 7 speaker, 9 ramp, 11 "ID3"
wxBitmapBundle TransportPicture(int index);  // 16x16: 0 play, 1 stop, 2 red play, 3 held (paused)
wxBitmapBundle ListButtonPicture(
    int index);  // 16x16: 0 plus, 1 minus, 2 up, 3 down, 4 left, 5 right, 6 A-Z
wxBitmapBundle FadePicture(int index,
                           bool active);  // 73x32: 0 flat, 1 rise, 2 fall, 3 knee rise, 4 knee fall
wxBitmapBundle DialogPicture(
    int index);     // 0 exit 32x17, 1 logo 100x40, 2 side 48x60, 3 console 32x32, 4 OK, 5 Cancel
wxIcon MainIcon();  // window icon, 32x32
wxIconBundle MainIconBundle();        // the window icon in the sizes desktops ask for
wxBitmapBundle MainIconPicture();     // the window icon as a picture, 32x32
wxBitmapBundle RowIcon(bool active);  // 16x16 row icons of the playlist views

// The drawings' ink is a near-black. Against a dark background it would barely show:
// there it is drawn in the theme's text colour `foreground` instead. Returns the SVG text
// to draw (unchanged against a light background).
std::string InkedForTheme(const std::string& svg, const wxColour& background,
                          const wxColour& foreground);
