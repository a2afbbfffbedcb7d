// The look of a playlist row whose entry has played since the playlists were last saved
// or loaded: grey text. The playing look (bold red) wins while it plays.
#pragma once

#include <wx/colour.h>
#include <wx/listctrl.h>

// The text colour of a row that is not playing.
inline wxColour RestingRowColour(bool played) {
  return played ? wxColour(128, 128, 128) : wxColour(0, 0, 0);
}

// Sets a resting row's text colour; a row the view does not have is left alone.
inline void ShowRestingLook(wxListCtrl* view, long row, bool played) {
  if (row >= 0 && row < view->GetItemCount())
    view->SetItemTextColour(row, RestingRowColour(played));
}
