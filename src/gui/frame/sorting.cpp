// The A-Z buttons: a playlist sorted by the text its rows show, the other way on a
// second click. Each row's look (playing picture, font, colour) and selection go with
// its entry.
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/list_columns.h"
#include "gui/playlist/playlist.h"
#include "rules/playlist/sort_order.h"

namespace {
struct RowLook {
  wxString text;
  wxString length;
  int image = 0;
  long state = 0;  // selected and focused
  wxFont font;
  wxColour colour;
};

RowLook LookOf(wxListCtrl* view, int row) {
  wxListItem item;
  item.SetId(row);
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE | wxLIST_MASK_STATE);
  item.SetStateMask(wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  view->GetItem(item);
  return {item.GetText(), view->GetItemText(row, list_columns::kLength), item.GetImage(), item.GetState(), view->GetItemFont(row),
          view->GetItemTextColour(row)};
}

void ShowLook(wxListCtrl* view, int row, const RowLook& look) {
  wxListItem item;
  item.SetId(row);
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
  item.SetText(look.text);
  item.SetImage(look.image);
  if (look.font.IsOk()) item.SetFont(look.font);
  if (look.colour.IsOk()) item.SetTextColour(look.colour);
  view->SetItem(item);
  view->SetItem(row, list_columns::kLength, look.length);
  view->SetItemState(row, look.state, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}
}  // namespace

void MyFrame::SortPlaylist(int deck) {
  MyPlayList* list = Playlist(deck);
  wxListCtrl* view = ListView(deck);
  const int count = list->Count();
  if (count < 2 || view->GetItemCount() != count) return;
  std::vector<RowLook> looks;
  std::vector<std::string> texts;
  looks.reserve(count);
  texts.reserve(count);
  for (int row = 0; row < count; ++row) {
    looks.push_back(LookOf(view, row));
    texts.push_back(looks.back().text.utf8_string());
  }
  const std::vector<int> order = SortOrder(texts);
  std::vector<MySoundSource*> entries(count);
  view->Freeze();
  for (int row = 0; row < count; ++row) {
    entries[row] = list->m_entries[order[row]];
    if (order[row] != row) ShowLook(view, row, looks[order[row]]);
  }
  view->Thaw();
  list->m_entries = std::move(entries);
  list->Renumber();
  PlaylistsEdited();
}

void MyFrame::OnSortPlaylist(wxCommandEvent& event) { SortPlaylist(DeckOf(event.GetId()).side()); }
