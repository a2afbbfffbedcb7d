#include "gui/playlist/entry_list_view.h"

#include <algorithm>
#include <vector>

#include "gui/history/played_look.h"
#include "gui/playlist/selection.h"
#include "gui/playlist/unplayable_look.h"

EntryListView::EntryListView(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxSUNKEN_BORDER) {
  const RowLook looks[] = {{true, false, false},
                           {false, false, false},
                           {false, true, false},
                           {false, false, true},
                           {false, true, true}};
  for (size_t i = 0; i < m_looks.size(); ++i) {
    const RowLook& look = looks[i];
    m_looks[i].SetFont(FontFor(look));
    m_looks[i].SetTextColour(look.active ? wxColour(255, 0, 0)
                                         : RestingRowColour(look.played, look.unplayable));
  }
}

wxFont EntryListView::FontFor(const RowLook& look) {
  wxFont font = *wxNORMAL_FONT;
  font.SetWeight(look.active ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  if (!look.active && look.unplayable) ApplyUnplayableFont(font);
  return font;
}

wxString EntryListView::OnGetItemText(long item, long column) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return wxString();
  const int row = static_cast<int>(item);
  return column == 0 ? m_rows->RowText(row) : m_rows->RowLength(row);
}

int EntryListView::OnGetItemImage(long item) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return 0;
  return m_rows->RowLookOf(static_cast<int>(item)).active ? 1 : 0;
}

wxItemAttr* EntryListView::OnGetItemAttr(long item) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return nullptr;
  const RowLook look = m_rows->RowLookOf(static_cast<int>(item));
  if (look.active) return &m_looks[0];
  if (look.unplayable) return &m_looks[look.played ? 4 : 3];
  return &m_looks[look.played ? 2 : 1];
}

namespace {
// The focused row, or -1.
long Focused(const wxListCtrl* view) {
  return view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
}
}  // namespace

void EntryListView::RowsInserted(int position, int count) {
  if (count <= 0) return;
  // The view keeps its selection by row number: the rows below move it down themselves.
  // Only those are looked at, so that appending looks at none.
  std::vector<long> below;
  for (long row = GetNextItem(position - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    below.push_back(row);
  const long focused = GetNextItem(position - 1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  SetItemCount(GetItemCount() + count);
  for (auto it = below.rbegin(); it != below.rend(); ++it) {
    SetItemState(*it, 0, wxLIST_STATE_SELECTED);
    SetItemState(*it + count, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  if (focused >= 0) SetItemState(focused + count, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  RefreshItems(position, GetItemCount() - 1);
}

void EntryListView::RowsRemoved(const std::vector<int>& rows) {
  // Emptied and given the rest back: no row is selected. The focus stays with its row,
  // or goes to the one after it when its own was removed.
  const long focused = Focused(this);
  const long above = std::lower_bound(rows.begin(), rows.end(), focused) - rows.begin();
  const long count = GetItemCount() - static_cast<long>(rows.size());
  DeleteAllItems();
  SetItemCount(count);
  if (focused >= 0 && count > 0)
    SetItemState(std::min(focused - above, count - 1), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  Refresh();
}

void EntryListView::RowsReordered(const std::vector<int>& rank) {
  const std::vector<int> selected = SelectedRows(this);
  const long focused = Focused(this);
  DeselectAll(this);
  for (int row : selected) SetItemState(rank[row], wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  if (focused >= 0) SetItemState(rank[focused], wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  Refresh();
}

void EntryListView::ShowRow(int row) {
  if (row >= 0 && row < GetItemCount()) RefreshItem(row);
}
