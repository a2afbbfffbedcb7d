// SPDX-License-Identifier: GPL-3.0-or-later
// Mixer mode (both decks and the mixing controls) and player mode (the left deck alone,
// playing its playlist from top to bottom).
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/main_panel.h"

namespace {
// The tooltip names the mode that a click switches to.
wxString MixerToolTip(bool mixer) { return mixer ? "Player mode (Ctrl-M)" : "Mixer mode (Ctrl-M)"; }
}  // namespace

void MyFrame::SetMixerMode(bool on) {
  if (!on && Playlist(kRight) && Playlist(kRight)->Count() > 0) {
    const int answer = wxMessageBox("This will empty right playlist ! Do you wish to continue ?",
                                    "Warning !", wxYES_NO | wxICON_QUESTION, this);
    if (answer == wxNO) {
      SetToggle(ids::ShowMixer, ids::ToolMixer, true, MixerToolTip(true));
      return;
    }
    wxListCtrl* right = ListView(kRight);
    for (long row = 0; row < right->GetItemCount(); ++row) {
      right->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    RemoveSelected(DeckOf(kRight).controls().remove);
    PlaylistsEdited();
  }

  // The mix holds the mode; the menu item and the tool show it.
  m_mix->SetMixerMode(on);
  SetToggle(ids::ShowMixer, ids::ToolMixer, on, MixerToolTip(on));
  DeckOf(kRight).groups.stream->ShowItems(on);
  DeckOf(kRight).groups.playlist->ShowItems(on);

  GetMenuBar()->Enable(ids::AutoCrossfade, on);
  // The hidden right deck takes no commands: its keys would play a deck nobody sees.
  for (int id : {ids::RightAdd, ids::RightPlay, ids::RightStop}) GetMenuBar()->Enable(id, on);
  GetToolBar()->EnableTool(ids::ToolAutoCrossfade, on);

  SetAutoCrossfade(m_mix->Modes().autoCrossfade);

  Control(ids::MoveToRight)->Show(on);
  RefitFrame();
}

// The item's new mark is the user's choice.
void MyFrame::OnShowMixerMenu(wxCommandEvent&) { SetMixerMode(IsChecked(ids::ShowMixer)); }

void MyFrame::OnShowMixerTool(wxCommandEvent&) {
  SetMixerMode(GetToolBar()->GetToolState(ids::ToolMixer));
}
