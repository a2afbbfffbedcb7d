// The picture sets: each maps an index to a bitmap, and any other index to wxNullBitmap.
#include "ui/pictures.h"

#include <wx/iconbndl.h>
#include <wx/image.h>

#include <cstring>

#include "ui/picture_data.h"

namespace {

wxBitmap Xpm(const char* const* data) { return wxBitmap(data); }

// `maskMagenta`: pure magenta pixels are transparent (the exit button's round corners).
wxBitmap Rgb(const unsigned char* data, int width, int height, bool maskMagenta = false) {
  // The false leaves the new pixels uncleared, since the copy below overwrites every byte.
  wxImage image(width, height, false);
  // Copied into the image's own buffer, so the constant array is never handed to wxImage to free.
  // The array must hold width * height * 3 bytes: 32 * 17 * 3 = 1632 for the exit button.
  std::memcpy(image.GetData(), data, static_cast<size_t>(width) * height * 3);
  if (maskMagenta) image.SetMaskColour(255, 0, 255);
  return wxBitmap(image);
}

// N is deduced from the table itself, so the bounds check follows when a picture is added.
template <size_t N>
wxBitmap Pick(const char* const* const (&set)[N], int index) {
  // The null test covers gaps inside a table: toolbar index 4 is in range but has no picture.
  if (index < 0 || index >= static_cast<int>(N) || !set[index]) return wxNullBitmap;
  return Xpm(set[index]);
}

}  // namespace

wxBitmap ToolbarPicture(int index) {
  using namespace pictures;
  // Indices 4, 6, 8 and 10 are not used by the toolbar.
  static const char* const* const set[] = {kToolSave,   kToolLoad, kToolAppend, kToolLoop,
                                           nullptr,     kConsole16, nullptr,    kToolSpeaker,
                                           nullptr,     kToolRamp, nullptr,     kToolTags};
  return Pick(set, index);
}

wxBitmap TransportPicture(int index) {
  using namespace pictures;
  static const char* const* const set[] = {kPlay, kStop, kPlayActive};
  return Pick(set, index);
}

wxBitmap ListButtonPicture(int index) {
  using namespace pictures;
  static const char* const* const set[] = {kListAdd,  kListRemove, kListUp,  kListDown,
                                           kListLeft, kListRight,  kListSort};
  return Pick(set, index);
}

wxBitmap FadePicture(int index, bool active) {
  return Pick(active ? pictures::kFadeRunning : pictures::kFadeResting, index);
}

wxBitmap DialogPicture(int index) {
  using namespace pictures;
  // The sizes passed for the raw pictures must match the dimensions in picture_data.h, because the
  // pixel arrays carry none themselves.
  switch (index) {
    case 0:
      return Rgb(kExitRgb, 32, 17, true);
    case 1:
      return Rgb(kLogoRgb, 100, 40);
    case 2:
      return Rgb(kSideRgb, 48, 60);
    case 3:
      return Xpm(kConsole32);
    case 4:
      return Xpm(kOk);
    case 5:
      return Xpm(kCancel);
    default:
      return wxNullBitmap;
  }
}

wxIcon MainIcon() {
  wxIcon icon;
  icon.CopyFromBitmap(Xpm(pictures::kConsole32));
  return icon;
}

// Holds the 32x32 and the 16x16 picture, so that a small icon need not be scaled down from the
// large one.
wxIconBundle MainIconBundle() {
  wxIconBundle bundle(MainIcon());
  wxIcon small;
  small.CopyFromBitmap(Xpm(pictures::kConsole16));
  bundle.AddIcon(small);
  return bundle;
}

wxBitmap RowIcon(bool active) { return Xpm(active ? pictures::kRowActive : pictures::kRowInactive); }
