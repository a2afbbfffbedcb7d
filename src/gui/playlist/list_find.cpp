/*
 * Searches row texts ignoring case, wrapping around the end, and shows a hit as the only selected
 * row.
 */
#include "gui/playlist/list_find.h"

#include "gui/playlist/selection.h"

long FindRow(const wxListCtrl* view, const wxString& needle, long from) {
  const long count = view->GetItemCount();
  if (needle.empty() || count == 0) return -1;
  const wxString wanted = needle.Lower();
  from = from < 0 || from >= count ? 0 : from;
  for (long i = 0; i < count; ++i) {
    // With 5 rows and `from` 3 the order is 3, 4, 0, 1, 2: each row once.
    const long row = (from + i) % count;
    if (view->GetItemText(row).Lower().Contains(wanted)) return row;
  }
  return -1;
}

void ShowFoundRow(wxListCtrl* view, long row) {
  DeselectAll(view);
  view->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  view->EnsureVisible(row);
}
