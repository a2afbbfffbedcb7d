// SPDX-License-Identifier: GPL-3.0-or-later
// The "stop after this track" mark: its key and menu item for the selected rows, the
// playlists' context menu for the row clicked, and the mark in the row.
#include <wx/menu.h>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"

namespace {

// The playlist the key means: the one whose view has the focus, else the left one.
Side FocusedList(MyFrame& frame) {
  wxWindow* focus = wxWindow::FindFocus();
  return focus && focus == frame.ListView(kRight) ? kRight : kLeft;
}

}  // namespace

void MyFrame::ToggleStopAfter(Side deck, const std::vector<int>& rows) {
  MyPlayList* list = Playlist(deck);
  EntryListView* view = ListView(deck);
  // Any unmarked row among them: all are marked; else all lose the mark.
  bool mark = false;
  for (int row : rows) mark = mark || !list->GetSource(row)->stopAfter;
  for (int row : rows) {
    MySoundSource* source = list->GetSource(row);
    m_mix->SetStopAfter(source, mark);
    view->ShowRow(row);
  }
  if (!rows.empty()) PlaylistsEdited();
}

void MyFrame::OnStopAfter(wxCommandEvent&) {
  const Side deck = FocusedList(*this);
  ToggleStopAfter(deck, SelectedRows(ListView(deck)));
}

void MyFrame::OnListRightClick(wxListEvent& event) {
  const Side deck = DeckOf(event.GetId()).side();
  const int row = static_cast<int>(event.GetIndex());
  if (row < 0 || row >= Playlist(deck)->Count()) return;
  wxMenu menu;
  menu.AppendCheckItem(ids::StopAfter, "Stop after this track\tCtrl-E");
  menu.Check(ids::StopAfter, Playlist(deck)->GetSource(row)->stopAfter);
  if (GetPopupMenuSelectionFromUser(menu) == ids::StopAfter) ToggleStopAfter(deck, {row});
}
