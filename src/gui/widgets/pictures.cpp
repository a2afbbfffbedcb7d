// The picture sets: each maps an index to a bitmap, and any other index to wxNullBitmap.
// Each drawing becomes a bitmap once and every later call shares it: the toolkit keeps
// the image data of every bitmap a button was ever given, so a new bitmap for each change
// of a Play or fade picture grew the process by kilobytes per track.
#include "gui/widgets/pictures.h"

#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/module.h>

#include <functional>
#include <map>

// The drawings, kept as files under data/pictures: XPM files are C source as they are,
// and the build turns the PNG files into byte arrays (picture_png.h).
#include "picture_png.h"
#include "pictures/cancel.xpm"
#include "pictures/console_16.xpm"
#include "pictures/console_32.xpm"
#include "pictures/fade_fall.xpm"
#include "pictures/fade_fall_active.xpm"
#include "pictures/fade_flat.xpm"
#include "pictures/fade_flat_active.xpm"
#include "pictures/fade_knee_fall.xpm"
#include "pictures/fade_knee_fall_active.xpm"
#include "pictures/fade_knee_rise.xpm"
#include "pictures/fade_knee_rise_active.xpm"
#include "pictures/fade_rise.xpm"
#include "pictures/fade_rise_active.xpm"
#include "pictures/list_add.xpm"
#include "pictures/list_down.xpm"
#include "pictures/list_left.xpm"
#include "pictures/list_remove.xpm"
#include "pictures/list_right.xpm"
#include "pictures/list_sort.xpm"
#include "pictures/list_up.xpm"
#include "pictures/ok.xpm"
#include "pictures/play.xpm"
#include "pictures/play_active.xpm"
#include "pictures/play_paused.xpm"
#include "pictures/row_active.xpm"
#include "pictures/row_inactive.xpm"
#include "pictures/stop.xpm"
#include "pictures/tool_append.xpm"
#include "pictures/tool_load.xpm"
#include "pictures/tool_loop.xpm"
#include "pictures/tool_ramp.xpm"
#include "pictures/tool_save.xpm"
#include "pictures/tool_speaker.xpm"
#include "pictures/tool_tags.xpm"

namespace {

// Bitmaps by the address of their drawing. GUI thread only.
std::map<const void*, wxBitmap>& Made() {
  static std::map<const void*, wxBitmap> made;
  return made;
}

// Empties the cache while the toolkit still runs, before static objects go.
class PictureCacheModule : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override { Made().clear(); }

 private:
  wxDECLARE_DYNAMIC_CLASS(PictureCacheModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(PictureCacheModule, wxModule);

wxBitmap Shared(const void* key, const std::function<wxBitmap()>& make) {
  auto found = Made().find(key);
  if (found == Made().end()) found = Made().emplace(key, make()).first;
  return found->second;
}

wxBitmap Xpm(const char* const* data) {
  return Shared(data, [data] { return wxBitmap(data); });
}

// The embedded PNG pictures are read by wxWidgets' PNG handler.
void NeedPngReader() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

// Pure magenta pixels are transparent (the exit button's round corners).
wxBitmap MaskMagenta(wxBitmap bitmap) {
  if (bitmap.IsOk()) bitmap.SetMask(new wxMask(bitmap, wxColour(255, 0, 255)));
  return bitmap;
}

template <size_t N>
wxBitmap Pick(const char* const* const (&set)[N], int index) {
  if (index < 0 || index >= static_cast<int>(N) || !set[index]) return wxNullBitmap;
  return Xpm(set[index]);
}

}  // namespace

wxBitmap ToolbarPicture(int index) {
  // Indices 4, 6, 8 and 10 are not used by the toolbar.
  static const char* const* const set[] = {
      tool_save_xpm, tool_load_xpm,    tool_append_xpm, tool_loop_xpm, nullptr, console_16_xpm,
      nullptr,       tool_speaker_xpm, nullptr,         tool_ramp_xpm, nullptr, tool_tags_xpm};
  return Pick(set, index);
}

wxBitmap TransportPicture(int index) {
  static const char* const* const set[] = {play_xpm, stop_xpm, play_active_xpm, play_paused_xpm};
  return Pick(set, index);
}

wxBitmap ListButtonPicture(int index) {
  static const char* const* const set[] = {list_add_xpm,  list_remove_xpm, list_up_xpm,
                                           list_down_xpm, list_left_xpm,   list_right_xpm,
                                           list_sort_xpm};
  return Pick(set, index);
}

wxBitmap FadePicture(int index, bool active) {
  // Flat, rise, fall, knee rise, knee fall; a running fade has a red fill.
  static const char* const* const resting[] = {fade_flat_xpm, fade_rise_xpm, fade_fall_xpm,
                                               fade_knee_rise_xpm, fade_knee_fall_xpm};
  static const char* const* const running[] = {fade_flat_active_xpm, fade_rise_active_xpm,
                                               fade_fall_active_xpm, fade_knee_rise_active_xpm,
                                               fade_knee_fall_active_xpm};
  return active ? Pick(running, index) : Pick(resting, index);
}

wxBitmap DialogPicture(int index) {
  NeedPngReader();
  switch (index) {
    case 0:
      return Shared(dialog_exit_png,
                    [] { return MaskMagenta(wxBITMAP_PNG_FROM_DATA(dialog_exit)); });
    case 1:
      return Shared(logo_png, [] { return wxBITMAP_PNG_FROM_DATA(logo); });
    case 2:
      return Shared(about_side_png, [] { return wxBITMAP_PNG_FROM_DATA(about_side); });
    case 3:
      return Xpm(console_32_xpm);
    case 4:
      return Xpm(ok_xpm);
    case 5:
      return Xpm(cancel_xpm);
    default:
      return wxNullBitmap;
  }
}

wxIcon MainIcon() {
  wxIcon icon;
  icon.CopyFromBitmap(Xpm(console_32_xpm));
  return icon;
}

wxIconBundle MainIconBundle() {
  wxIconBundle bundle(MainIcon());
  wxIcon small;
  small.CopyFromBitmap(Xpm(console_16_xpm));
  bundle.AddIcon(small);
  return bundle;
}

wxBitmap RowIcon(bool active) { return Xpm(active ? row_active_xpm : row_inactive_xpm); }
