// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/entry_list_view.h"

#include <algorithm>
#include <vector>

#include "gui/history/played_look.h"
#include "gui/playlist/selection.h"
#include "gui/playlist/unplayable_look.h"

namespace {
// The index of a resting look in the tables below.
size_t RestingIndex(const RowLook& look) {
  return (look.played ? 1 : 0) + (look.unplayable ? 2 : 0);
}

wxFont MarkedFont(const RowLook& look) {
  wxFont font = *wxNORMAL_FONT;
  font.SetWeight(look.active ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  if (!look.active && look.unplayable) ApplyUnplayableFont(font);
  return font;
}

// The focused row, or -1.
long Focused(const wxListCtrl* view) {
  return view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
}
}  // namespace

EntryListView::EntryListView(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListCtrl(parent, id, wxDefaultPosition, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxSUNKEN_BORDER) {
  m_active.SetFont(MarkedFont({true, true, false, false}));
  m_active.SetTextColour(wxColour(255, 0, 0));
  for (bool played : {false, true}) {
    for (bool unplayable : {false, true}) {
      const RowLook look{false, true, played, unplayable};
      const size_t i = RestingIndex(look);
      m_marked[i].SetFont(MarkedFont(look));
      m_marked[i].SetTextColour(RestingRowColour(played, unplayable));
      m_unmarked[i].SetTextColour(RestingRowColour(played, unplayable));
    }
  }
}

wxFont EntryListView::FontOf(const RowLook& look) const {
  return look.active || look.marked ? MarkedFont(look) : GetFont();
}

wxString EntryListView::OnGetItemText(long item, long column) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return wxString();
  const int row = static_cast<int>(item);
  return column == 0 ? m_rows->RowText(row) : m_rows->RowLength(row);
}

int EntryListView::OnGetItemImage(long item) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return -1;
  const RowLook look = m_rows->RowLookOf(static_cast<int>(item));
  if (look.active) return 1;
  return look.marked ? 0 : -1;
}

wxItemAttr* EntryListView::OnGetItemAttr(long item) const {
  if (!m_rows || item < 0 || item >= GetItemCount()) return nullptr;
  const RowLook look = m_rows->RowLookOf(static_cast<int>(item));
  if (look.active) return &m_active;
  const size_t i = RestingIndex(look);
  if (look.marked) return &m_marked[i];
  // A row never marked keeps the view's font and colour, unless it has played.
  return i == 0 ? nullptr : &m_unmarked[i];
}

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
