// Placeholder: filled in by its own change.
#include "ui/pictures.h"
#include <wx/iconbndl.h>
wxBitmap ToolbarPicture(int) { return wxBitmap(16, 16); }
wxBitmap TransportPicture(int) { return wxBitmap(16, 16); }
wxBitmap ListButtonPicture(int) { return wxBitmap(16, 16); }
wxBitmap FadePicture(int, bool) { return wxBitmap(73, 32); }
wxBitmap DialogPicture(int) { return wxBitmap(16, 16); }
wxIcon MainIcon() { return wxIcon(); }
wxIconBundle MainIconBundle() { return wxIconBundle(); }
wxBitmap RowIcon(bool) { return wxBitmap(16, 16); }
