// The A-Z buttons: a playlist sorted by the text its rows show, the other way on a
// second click. Each row's look (playing picture, font, colour, length) and selection go
// with its entry.
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "rules/playlist/sort_order.h"

namespace {
// The view's rows carry their old positions as item data; `ranks` maps an old position
// to the new one.
int wxCALLBACK ByRank(wxIntPtr a, wxIntPtr b, wxIntPtr ranks) {
  const auto& rank = *reinterpret_cast<const std::vector<int>*>(ranks);
  return rank[static_cast<size_t>(a)] - rank[static_cast<size_t>(b)];
}
}  // namespace

void MyFrame::SortPlaylist(int deck) {
  MyPlayList* list = Playlist(deck);
  wxListCtrl* view = ListView(deck);
  const int count = list->Count();
  if (count < 2 || view->GetItemCount() != count) return;
  std::vector<std::string> texts;
  texts.reserve(count);
  for (int row = 0; row < count; ++row) texts.push_back(view->GetItemText(row).utf8_string());
  const std::vector<int> order = SortOrder(texts);
  std::vector<int> rank(count);
  for (int row = 0; row < count; ++row) rank[order[row]] = row;

  // The view moves its rows whole, with every cell and look, instead of each row being
  // written again (which measures every text). It forgets the selection and the focus
  // mark while sorting: they are put back where their entries go.
  const std::vector<int> selected = SelectedRows(view);
  const long focused = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  for (int row = 0; row < count; ++row) view->SetItemData(row, row);
  view->SortItems(ByRank, reinterpret_cast<wxIntPtr>(&rank));
  for (int row : selected)
    view->SetItemState(rank[row], wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  if (focused >= 0) view->SetItemState(rank[focused], wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);

  std::vector<MySoundSource*> entries(count);
  for (int row = 0; row < count; ++row) entries[row] = list->m_entries[order[row]];
  list->m_entries = std::move(entries);
  list->Renumber();
  PlaylistsEdited();
}

void MyFrame::OnSortPlaylist(wxCommandEvent& event) { SortPlaylist(DeckOf(event.GetId()).side()); }
