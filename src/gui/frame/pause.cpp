// The window's pause: its menu item and key, and the held decks' Play pictures.
#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"

void MyFrame::OnPauseMenu(wxCommandEvent&) {
  m_deckPair->SetPaused(IsChecked(ids::Pause));
  // Nothing to hold: the item's mark goes back.
  GetMenuBar()->Check(ids::Pause, m_deckPair->Paused());
}

void MyFrame::PauseShown(bool paused) {
  for (Side side : {kLeft, kRight}) {
    if (m_deckPair->Plays(side)) SetPlayImage(DeckOf(side).controls().play, paused ? 3 : 2);
  }
  if (wxMenuBar* bar = GetMenuBar()) bar->Check(ids::Pause, paused);
}
