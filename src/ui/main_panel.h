// The main panel: every control of the decks, crossfader, playlists and master volume.
#pragma once
class wxWindow;
class wxSizer;

// The sizers that other code shows or hides. Set by MainPanelLayout.
struct PanelGroups {
  wxSizer* main = nullptr;
  wxSizer* crossfader = nullptr;
  wxSizer* fade[4] = {nullptr, nullptr, nullptr, nullptr};  // left in, left out, right in, right out
  wxSizer* masterVolume = nullptr;
  wxSizer* rightDeck = nullptr;
  wxSizer* rightPlaylist = nullptr;
};
extern PanelGroups g_panelGroups;

// Builds every control and sizer on `parent`. With setSizer the main sizer is installed on
// the parent; with fit as well the parent is sized to it and that becomes its minimum.
wxSizer* MainPanelLayout(wxWindow* parent, bool fit, bool setSizer);
