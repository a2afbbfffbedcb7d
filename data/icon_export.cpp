// Writes the window icon as PNG files in the sizes desktops use, for installing into
// the icon theme: <out>/<n>x<n>/apps/zarbel.png, each drawn from the icon's SVG at that
// size. The SVG itself is installed under scalable/apps.
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

#include "gui/widgets/pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  wxInitializer init;
  wxImage::AddHandler(new wxPNGHandler);
  const wxBitmapBundle icon = MainIconPicture();
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const wxString dir = wxString::Format("%s/%dx%d/apps", argv[1], size, size);
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxImage image = icon.GetBitmap(wxSize(size, size)).ConvertToImage();
    if (!image.IsOk() || !image.SaveFile(dir + "/zarbel.png", wxBITMAP_TYPE_PNG)) return 1;
  }
  return 0;
}
