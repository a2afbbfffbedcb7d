// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pause: its menu item and key, and the held decks' Play pictures.
#include "gui/frame/frame.h"
#include "gui/frame/meter_clock.h"
#include "gui/widgets/ids.h"

void MyFrame::OnPauseMenu(wxCommandEvent&) {
  m_mix->SetPaused(IsChecked(ids::Pause));
  // Nothing to hold: the item's mark goes back.
  GetMenuBar()->Check(ids::Pause, m_mix->Paused());
}

void MyFrame::PauseShown(bool paused) {
  for (Side side : {kLeft, kRight}) {
    if (m_mix->At(side).Plays()) SetPlayImage(DeckOf(side).controls().play, paused ? 3 : 2);
  }
  if (wxMenuBar* bar = GetMenuBar()) bar->Check(ids::Pause, paused);
  if (!paused) m_meters->Wake();
}
