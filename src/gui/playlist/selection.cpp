// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/selection.h"

#include <limits>

namespace {
// An `after` of -1 starts the search at the top row, and any other value looks only past that row.
// The result is -1 when no selected row is left, which ends the loops below.
long NextSelected(const wxListCtrl* view, long after) {
  return view->GetNextItem(after, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}
}  // namespace

int FirstSelectedRow(const wxListCtrl* view) {
  return view ? static_cast<int>(NextSelected(view, -1)) : -1;
}

std::vector<int> SelectedRows(const wxListCtrl* view) {
  std::vector<int> rows;
  if (!view) return rows;
  for (long row = NextSelected(view, -1); row != -1; row = NextSelected(view, row))
    rows.push_back(static_cast<int>(row));
  return rows;
}

int CountSelectedRows(const wxListCtrl* view) {
  return CountSelectedRows(view, std::numeric_limits<int>::max());
}

int CountSelectedRows(const wxListCtrl* view, int limit) {
  int count = 0;
  if (!view) return count;
  // With rows 3, 5 and 9 selected and a limit of 2, the loop stops at row 9 without counting it.
  for (long row = NextSelected(view, -1); row != -1 && count < limit; row = NextSelected(view, row))
    ++count;
  return count;
}

void DeselectAll(wxListCtrl* view) {
  // The rows are gathered before any is changed, so clearing states cannot disturb the walk. No
  // view gives no rows.
  for (int row : SelectedRows(view)) view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}
