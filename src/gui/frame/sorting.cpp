// SPDX-License-Identifier: GPL-3.0-or-later
// The A-Z buttons: a playlist sorted by the text its rows show, the other way on a
// second click. Each row's look (playing picture, font, colour, length), selection and
// focus go with its entry.
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "rules/playlist/sort_order.h"

void MyFrame::SortPlaylist(int deck) {
  MyPlayList* list = Playlist(deck);
  const int count = list->Count();
  if (count < 2) return;
  std::vector<std::string> texts;
  texts.reserve(count);
  for (int row = 0; row < count; ++row) texts.push_back(list->RowText(row).utf8_string());
  const std::vector<int> order = SortOrder(texts);
  std::vector<int> rank(count);
  for (int row = 0; row < count; ++row) rank[order[row]] = row;

  std::vector<MySoundSource*> entries(count);
  for (int row = 0; row < count; ++row) entries[row] = list->m_entries[order[row]];
  list->m_entries = std::move(entries);
  list->Renumber();
  // Each row's text and look follow its entry; the selection and the focus go with it.
  list->View()->RowsReordered(rank);
  PlaylistsEdited();
}

void MyFrame::OnSortPlaylist(wxCommandEvent& event) { SortPlaylist(DeckOf(event.GetId()).side()); }
