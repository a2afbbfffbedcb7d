// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel: every control of the decks, crossfader, playlists and master volume.
#pragma once
class wxWindow;
class wxSizer;

// One deck's sizers that other code shows or hides.
struct DeckGroups {
  wxSizer* stream = nullptr;    // the deck's "Stream" box
  wxSizer* playlist = nullptr;  // the deck's playlist box
  wxSizer* fadeIn = nullptr;
  wxSizer* fadeOut = nullptr;
};

// The panel-wide sizers that other code shows or hides.
struct PanelGroups {
  wxSizer* main = nullptr;
  wxSizer* crossfader = nullptr;
  wxSizer* masterVolume = nullptr;
};

// Every group handle of the panel. The sizers belong to the panel and live as long as it.
struct PanelLayout {
  PanelGroups panel;
  DeckGroups deck[2];  // left, right
};

// Builds every control and sizer on `parent` and returns the groups. With setSizer the main
// sizer is installed on the parent; with fit as well the parent is sized to it and that
// becomes its minimum.
PanelLayout MainPanelLayout(wxWindow* parent, bool fit, bool setSizer);
