// SPDX-License-Identifier: GPL-3.0-or-later
// The picture sets: each maps an index to a bitmap bundle, and any other index to an
// empty one. The drawings are SVG files under data/pictures, drawn at whatever scale the
// screen asks for.
// Each drawing becomes a bundle once and every later call shares it: the toolkit keeps
// the image data of every bitmap a button was ever given, and a bundle hands out the
// same bitmap for the same size, so a change of a Play or fade picture costs nothing.
#include "gui/widgets/pictures.h"

#include <wx/module.h>
#include <wx/settings.h>

#include <map>
#include <utility>

// The build turns every file of data/pictures into a byte array (picture_data.h).
#include "picture_data.h"

namespace {

// Bundles by the address of their drawing and their width at scale 1. GUI thread only.
// Made once for the theme the program started with.
using Key = std::pair<const void*, int>;
std::map<Key, wxBitmapBundle>& Made() {
  static std::map<Key, wxBitmapBundle> made;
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

// One drawing: its SVG bytes and its size at scale 1.
struct Svg {
  const unsigned char* data;
  size_t size;
  wxSize at1x;
};

template <size_t N>
Svg Drawing(const unsigned char (&data)[N], wxSize at1x) {
  return {data, N, at1x};
}

const wxSize kSmall(16, 16);
const wxSize kFade(73, 32);

constexpr const char* kInk = "#1E2228";

// `themed`: drawn on the theme's own background (buttons, toolbar, rows), so inked for
// it; the window icon is the same everywhere.
wxBitmapBundle Shared(const Svg& svg, bool themed = true) {
  const Key key(svg.data, svg.at1x.x);
  auto found = Made().find(key);
  if (found == Made().end()) {
    std::string text(reinterpret_cast<const char*>(svg.data), svg.size);
    if (themed) {
      text = InkedForTheme(text, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE),
                           wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    }
    const auto* bytes = reinterpret_cast<const wxByte*>(text.data());
    found = Made().emplace(key, wxBitmapBundle::FromSVG(bytes, text.size(), svg.at1x)).first;
  }
  return found->second;
}

template <size_t N>
wxBitmapBundle Pick(const Svg (&set)[N], int index) {
  if (index < 0 || index >= static_cast<int>(N) || !set[index].data) return {};
  return Shared(set[index]);
}

const Svg kNone{nullptr, 0, wxSize()};

}  // namespace

wxBitmapBundle ToolbarPicture(int index) {
  // Indices 4, 6, 8 and 10 are not used by the toolbar.
  static const Svg set[] = {Drawing(tool_save_svg, kSmall),
                            Drawing(tool_load_svg, kSmall),
                            Drawing(tool_append_svg, kSmall),
                            Drawing(tool_loop_svg, kSmall),
                            kNone,
                            Drawing(console_svg, kSmall),
                            kNone,
                            Drawing(tool_speaker_svg, kSmall),
                            kNone,
                            Drawing(tool_ramp_svg, kSmall),
                            kNone,
                            Drawing(tool_tags_svg, kSmall)};
  return Pick(set, index);
}

wxBitmapBundle TransportPicture(int index) {
  static const Svg set[] = {Drawing(play_svg, kSmall), Drawing(stop_svg, kSmall),
                            Drawing(play_active_svg, kSmall), Drawing(play_paused_svg, kSmall)};
  return Pick(set, index);
}

wxBitmapBundle ListButtonPicture(int index) {
  static const Svg set[] = {Drawing(list_add_svg, kSmall),  Drawing(list_remove_svg, kSmall),
                            Drawing(list_up_svg, kSmall),   Drawing(list_down_svg, kSmall),
                            Drawing(list_left_svg, kSmall), Drawing(list_right_svg, kSmall),
                            Drawing(list_sort_svg, kSmall)};
  return Pick(set, index);
}

wxBitmapBundle FadePicture(int index, bool active) {
  // Flat, rise, fall, knee rise, knee fall; a running fade has a red fill.
  static const Svg resting[] = {Drawing(fade_flat_svg, kFade), Drawing(fade_rise_svg, kFade),
                                Drawing(fade_fall_svg, kFade), Drawing(fade_knee_rise_svg, kFade),
                                Drawing(fade_knee_fall_svg, kFade)};
  static const Svg running[] = {
      Drawing(fade_flat_active_svg, kFade), Drawing(fade_rise_active_svg, kFade),
      Drawing(fade_fall_active_svg, kFade), Drawing(fade_knee_rise_active_svg, kFade),
      Drawing(fade_knee_fall_active_svg, kFade)};
  return active ? Pick(running, index) : Pick(resting, index);
}

wxBitmapBundle DialogPicture(int index) {
  switch (index) {
    case 0:
      return Shared(Drawing(dialog_exit_svg, wxSize(32, 17)));
    case 1:
      return Shared(Drawing(logo_svg, wxSize(100, 40)));
    case 2:
      return Shared(Drawing(about_side_svg, wxSize(48, 60)));
    case 3:
      return MainIconPicture();
    case 4:
      return Shared(Drawing(ok_svg, kSmall));
    case 5:
      return Shared(Drawing(cancel_svg, kSmall));
    default:
      return {};
  }
}

wxBitmapBundle MainIconPicture() { return Shared(Drawing(console_svg, wxSize(32, 32)), false); }

wxIcon MainIcon() {
  wxIcon icon;
  icon.CopyFromBitmap(MainIconPicture().GetBitmap(wxSize(32, 32)));
  return icon;
}

wxIconBundle MainIconBundle() {
  wxIconBundle bundle;
  for (int size : {16, 32, 48, 64}) {
    wxIcon icon;
    icon.CopyFromBitmap(MainIconPicture().GetBitmap(wxSize(size, size)));
    bundle.AddIcon(icon);
  }
  return bundle;
}

wxBitmapBundle RowIcon(bool active) {
  static const Svg set[] = {Drawing(row_inactive_svg, kSmall), Drawing(row_active_svg, kSmall)};
  return Shared(set[active ? 1 : 0]);
}

std::string InkedForTheme(const std::string& svg, const wxColour& background,
                          const wxColour& foreground) {
  // Rec. 601 luma, 0..255: what "dark" means for a background here.
  const auto luma = [](const wxColour& c) {
    return (299 * c.Red() + 587 * c.Green() + 114 * c.Blue()) / 1000;
  };
  if (!background.IsOk() || !foreground.IsOk() || luma(background) >= 128 ||
      luma(foreground) <= luma(background)) {
    return svg;
  }
  const std::string ink = foreground.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
  std::string out = svg;
  for (std::size_t at = out.find(kInk); at != std::string::npos; at = out.find(kInk, at)) {
    out.replace(at, std::char_traits<char>::length(kInk), ink);
    at += ink.size();
  }
  return out;
}
