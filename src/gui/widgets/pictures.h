// Built-in pictures. Each set maps an index to a bitmap; an index outside the set
// gives wxNullBitmap.
#pragma once
#include <wx/bitmap.h>
#include <wx/icon.h>

wxBitmap ToolbarPicture(
    int index);  // 16x16: 0 save, 1 load, 2 append, 3 loop, 5 mixer, 7 speaker, 9 ramp, 11 "ID3"
wxBitmap TransportPicture(int index);  // 16x16: 0 play, 1 stop, 2 red play, 3 held (paused)
wxBitmap ListButtonPicture(
    int index);  // 16x16: 0 plus, 1 minus, 2 up, 3 down, 4 left, 5 right, 6 A-Z
wxBitmap FadePicture(int index,
                     bool active);  // 73x32: 0 flat, 1 rise, 2 fall, 3 knee rise, 4 knee fall
wxBitmap DialogPicture(
    int index);     // 0 exit 32x17, 1 logo 100x40, 2 side 48x60, 3 console 32x32, 4 OK, 5 Cancel
wxIcon MainIcon();  // window icon (32x32 and 16x16 bundle)
wxIconBundle MainIconBundle();
wxBitmap RowIcon(bool active);  // 16x16 row icons of the playlist views
