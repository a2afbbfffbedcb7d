// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the toolbar of the main window.
#include "gui/widgets/menus.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <utility>
#include <vector>

#include "gui/onair/on_air_lights.h"
#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"

// Every title and item has a mnemonic (the letter after "&"), unique within its menu, so
// that Alt and the letter open a menu and the letter picks an item.
wxMenuBar* BuildMenuBar() {
  auto* file = new wxMenu;
  file->Append(ids::LoadPlaylist, "&Load playlist...\tCtrl-L");
  file->Append(ids::AppendPlaylist, "&Append playlist...\tShift-Ctrl-L");
  file->AppendSeparator();
  file->Append(ids::SavePlaylist, "&Save playlist\tCtrl-S");
  file->Append(ids::SavePlaylistAs, "Sa&ve playlist as...");
  file->AppendSeparator();
  // The recent-playlist submenus start empty, so they start disabled; the session and
  // the playlist commands fill and enable them.
  file->Append(ids::RecentLoadMenu, "&Recent playlists (load)", new wxMenu);
  file->Append(ids::RecentAppendMenu, "Recent playlists (a&ppend)", new wxMenu);
  file->Enable(ids::RecentLoadMenu, false);
  file->Enable(ids::RecentAppendMenu, false);
  file->AppendSeparator();
  file->Append(ids::Find, "&Find in playlist\tCtrl-F");
  file->Append(ids::FindNext, "Find &next\tF3");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit\tCtrl-Q");

  auto* options = new wxMenu;
  options->AppendCheckItem(ids::ShowMixer, "Show &mixer\tCtrl-M");
  options->AppendCheckItem(ids::ShowMasterVolume, "Show master &volume\tCtrl-V");
  options->AppendCheckItem(ids::ShowTags, "Show ID3 &tags\tCtrl-T");
  options->AppendSeparator();
  options->AppendCheckItem(ids::AutoCrossfade, "&Auto crossfade\tCtrl-A");
  options->AppendCheckItem(ids::PlayLoop, "Play &loop");
  options->Append(ids::FadeNow, "&Fade now\tF");
  options->AppendCheckItem(ids::Pause, "&Pause\tCtrl-P");
  options->Append(ids::StopAfter, "Stop after selected t&rack\tCtrl-E");
  options->AppendCheckItem(ids::RecordMix, "Recor&d the mix\tCtrl-R");
  options->AppendCheckItem(ids::GoOnAir, "&Broadcast the mix\tCtrl-B");
  options->AppendCheckItem(ids::AskBeforeQuitting, "As&k before quitting a playing mix");
  options->AppendSeparator();
  options->Append(ids::Settings, "S&ettings...");

  auto* help = new wxMenu;
  help->Append(ids::History, "&History...\tCtrl-H");
  help->Append(wxID_ABOUT, "&About...");

  // Carries only the single-key accelerators of the deck buttons; a screen reader still
  // reads what each does.
  auto* keys = new wxMenu;
  const struct {
    int id;
    const char* label;
    const char* name;
  } keyItems[] = {{ids::LeftAdd, "\tA", "Add to the left playlist"},
                  {ids::RightAdd, "\tShift-A", "Add to the right playlist"},
                  {ids::LeftPlay, "\tP", "Play on the left deck"},
                  {ids::RightPlay, "\tShift-P", "Play on the right deck"},
                  {ids::LeftStop, "\tS", "Stop the left deck"},
                  {ids::RightStop, "\tShift-S", "Stop the right deck"}};
  for (const auto& key : keyItems)
    accessible::NameMenuItem(keys->Append(key.id, key.label), key.name);

  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(options, "&Options");
  bar->Append(help, "&Help");
  // The toolkit refuses an empty title; a blank one shows as an empty heading.
  bar->Append(keys, " ");
  accessible::NameMenu(keys, "Keys");
  return bar;
}

void BuildToolBar(wxToolBar* toolbar) {
  toolbar->SetMargins(2, 2);
  // Each tool's name for a screen reader stays as it is: the tooltips of the check tools
  // change with their state, which the reader tells from the pressed state.
  std::vector<std::pair<int, wxString>> names;
  auto tool = [toolbar, &names](int id, int picture, wxItemKind kind, const wxString& help,
                                const wxString& name) {
    toolbar->AddTool(id, "", ToolbarPicture(picture), wxNullBitmap, kind, help, "");
    names.emplace_back(id, name);
  };
  toolbar->AddSeparator();
  tool(ids::LoadPlaylist, 1, wxITEM_NORMAL, "Load playlist(s)... (Ctrl-L)", "Load playlist");
  tool(ids::AppendPlaylist, 2, wxITEM_NORMAL, "Append playlist... (Shift-Ctrl-L)",
       "Append playlist");
  tool(ids::SavePlaylist, 0, wxITEM_NORMAL, "Save playlist (Ctrl-S)", "Save playlist");
  toolbar->AddSeparator();
  toolbar->AddSeparator();
  tool(ids::ToolMixer, 5, wxITEM_CHECK, "Mixe/Player mode (Ctrl-M)", "Mixer mode");
  tool(ids::ToolMasterVolume, 7, wxITEM_CHECK, "Show/Hide master volume (Ctrl-V)",
       "Show master volume");
  tool(ids::ToolTags, 11, wxITEM_CHECK, "Show/Hide ID3 tags", "Show ID3 tags");
  toolbar->AddSeparator();
  toolbar->AddSeparator();
  tool(ids::ToolAutoCrossfade, 9, wxITEM_CHECK, "Austo crossfade on/off (Ctrl-A)",
       "Auto crossfade");
  tool(ids::ToolLoop, 3, wxITEM_CHECK, "Loop mode on/off", "Loop mode");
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
  for (const auto& [id, name] : names) accessible::NameTool(toolbar, id, name);
  accessible::Name(find, "Find in playlist");
}
