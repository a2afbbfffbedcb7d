// The menu bar and the toolbar of the main window.
#include "gui/widgets/menus.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "gui/onair/on_air_lights.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"

wxMenuBar* BuildMenuBar() {
  auto* file = new wxMenu;
  file->Append(ids::LoadPlaylist, "Load playlist...\tCtrl-L");
  file->Append(ids::AppendPlaylist, "Append playlist...\tShift-Ctrl-L");
  file->AppendSeparator();
  file->Append(ids::SavePlaylist, "Save playlist\tCtrl-S");
  file->Append(ids::SavePlaylistAs, "Save playlist as...");
  file->AppendSeparator();
  // The recent-playlist submenus start empty, so they start disabled; the session and
  // the playlist commands fill and enable them.
  file->Append(ids::RecentLoadMenu, "Recent playlists (load)", new wxMenu);
  file->Append(ids::RecentAppendMenu, "Recent playlists (append)", new wxMenu);
  file->Enable(ids::RecentLoadMenu, false);
  file->Enable(ids::RecentAppendMenu, false);
  file->AppendSeparator();
  file->Append(ids::Find, "Find in playlist\tCtrl-F");
  file->Append(ids::FindNext, "Find next\tF3");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "Exit\tCtrl-Q");

  auto* options = new wxMenu;
  options->AppendCheckItem(ids::ShowMixer, "Show mixer\tCtrl-M");
  options->AppendCheckItem(ids::ShowMasterVolume, "Show master volume\tCtrl-V");
  options->AppendCheckItem(ids::ShowTags, "Show ID3 tags\tCtrl-T");
  options->AppendSeparator();
  options->AppendCheckItem(ids::AutoCrossfade, "Auto crossfade\tCtrl-A");
  options->AppendCheckItem(ids::PlayLoop, "Play loop");
  options->Append(ids::FadeNow, "Fade now\tF");
  options->AppendCheckItem(ids::Pause, "Pause\tCtrl-P");
  options->Append(ids::StopAfter, "Stop after selected track\tCtrl-E");
  options->AppendCheckItem(ids::RecordMix, "Record the mix\tCtrl-R");
  options->AppendSeparator();
  options->Append(ids::Settings, "Settings...");

  auto* help = new wxMenu;
  help->Append(ids::History, "History...\tCtrl-H");
  help->Append(wxID_ABOUT, "About...");

  // Carries only the single-key accelerators of the deck buttons.
  auto* keys = new wxMenu;
  keys->Append(ids::LeftAdd, "\tA");
  keys->Append(ids::RightAdd, "\tShift-A");
  keys->Append(ids::LeftPlay, "\tP");
  keys->Append(ids::RightPlay, "\tShift-P");
  keys->Append(ids::LeftStop, "\tS");
  keys->Append(ids::RightStop, "\tShift-S");

  auto* bar = new wxMenuBar;
  bar->Append(file, "File");
  bar->Append(options, "Options");
  bar->Append(help, "Help");
  // The toolkit refuses an empty title; a blank one shows as an empty heading.
  bar->Append(keys, " ");
  return bar;
}

void BuildToolBar(wxToolBar* toolbar) {
  toolbar->SetMargins(2, 2);
  auto tool = [toolbar](int id, int picture, wxItemKind kind, const wxString& help) {
    toolbar->AddTool(id, "", ToolbarPicture(picture), wxNullBitmap, kind, help, "");
  };
  toolbar->AddSeparator();
  tool(ids::LoadPlaylist, 1, wxITEM_NORMAL, "Load playlist(s)... (Ctrl-L)");
  tool(ids::AppendPlaylist, 2, wxITEM_NORMAL, "Append playlist... (Shift-Ctrl-L)");
  tool(ids::SavePlaylist, 0, wxITEM_NORMAL, "Save playlist (Ctrl-S)");
  toolbar->AddSeparator();
  toolbar->AddSeparator();
  tool(ids::ToolMixer, 5, wxITEM_CHECK, "Mixe/Player mode (Ctrl-M)");
  tool(ids::ToolMasterVolume, 7, wxITEM_CHECK, "Show/Hide master volume (Ctrl-V)");
  tool(ids::ToolTags, 11, wxITEM_CHECK, "Show/Hide ID3 tags");
  toolbar->AddSeparator();
  toolbar->AddSeparator();
  tool(ids::ToolAutoCrossfade, 9, wxITEM_CHECK, "Austo crossfade on/off (Ctrl-A)");
  tool(ids::ToolLoop, 3, wxITEM_CHECK, "Loop mode on/off");
  // The find field: Ctrl+F goes there, Enter or F3 finds the next row.
  toolbar->AddSeparator();
  auto* find = new wxTextCtrl(
      toolbar, ids::FindField, "", wxDefaultPosition,
      wxSize(toolbar->GetTextExtent("Find in playlist (Ctrl+F)").x + 40, -1), wxTE_PROCESS_ENTER);
  find->SetHint("Find in playlist (Ctrl+F)");
  toolbar->AddControl(find);
  // The on-air lights at the toolbar's far end.
  toolbar->AddStretchableSpace();
  toolbar->AddControl(new OnAirLights(toolbar));
  toolbar->Realize();
}
