// Writes the window icon as PNG files in the sizes desktops use, for installing into
// the icon theme: <out>/<n>x<n>/apps/zarbel.png. Every size is scaled pixel for pixel
// (nearest neighbour) from the drawn 16 or 32 pixel picture, so the icon stays crisp.
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

#include "pictures/console_16.xpm"
#include "pictures/console_32.xpm"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  wxInitializer init;
  wxImage::AddHandler(new wxPNGHandler);
  const wxImage small(console_16_xpm);
  const wxImage large(console_32_xpm);
  const struct { int size; const wxImage* from; } sizes[] = {
      {16, &small}, {24, &small}, {32, &large}, {48, &small}, {64, &large}, {128, &large}, {256, &large}};
  for (const auto& s : sizes) {
    const wxString dir = wxString::Format("%s/%dx%d/apps", argv[1], s.size, s.size);
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxImage image = s.from->Scale(s.size, s.size, wxIMAGE_QUALITY_NEAREST);
    if (!image.SaveFile(dir + "/zarbel.png", wxBITMAP_TYPE_PNG)) return 1;
  }
  return 0;
}
