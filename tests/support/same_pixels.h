// SPDX-License-Identifier: GPL-3.0-or-later
// Picture comparison for the GUI tests: same size and the same RGB bytes.
#pragma once
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

#include <algorithm>

namespace testsupport {

inline bool SamePixels(const wxBitmap& a, const wxBitmap& b) {
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  return x.IsOk() && y.IsOk() && x.GetSize() == y.GetSize() &&
         std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}

// A shown bitmap against a picture bundle: the bundle drawn at the bitmap's size.
inline bool SamePixels(const wxBitmap& shown, const wxBitmapBundle& picture) {
  return picture.IsOk() && SamePixels(shown, picture.GetBitmap(shown.GetSize()));
}

// Two picture bundles at their size at scale 1.
inline bool SamePixels(const wxBitmapBundle& a, const wxBitmapBundle& b) {
  return a.IsOk() && SamePixels(a.GetBitmap(wxDefaultSize), b.GetBitmap(wxDefaultSize));
}

}  // namespace testsupport
