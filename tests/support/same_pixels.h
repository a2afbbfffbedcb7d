// Picture comparison for the GUI tests: same size and the same RGB bytes.
#pragma once
#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>

namespace testsupport {

inline bool SamePixels(const wxBitmap& a, const wxBitmap& b) {
  const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
  return x.IsOk() && y.IsOk() && x.GetSize() == y.GetSize() &&
         std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
}

}  // namespace testsupport
