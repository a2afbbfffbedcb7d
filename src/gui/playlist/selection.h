// SPDX-License-Identifier: GPL-3.0-or-later
// The selected rows of a list view, found by walking the rows' selected state.
// wxListCtrl::GetSelectedItemCount() keeps counting rows that were deleted while
// selected (wx 3.2 on GTK), so nothing here relies on it.
#pragma once
#include <wx/listctrl.h>

#include <vector>

// The first selected row, or -1 when none is (or there is no view).
int FirstSelectedRow(const wxListCtrl* view);
// Rows in ascending order.
std::vector<int> SelectedRows(const wxListCtrl* view);
int CountSelectedRows(const wxListCtrl* view);
// The count of selected rows, but no more than `limit`: the walk stops there, so asking
// "one or several?" costs two rows, not the whole selection.
int CountSelectedRows(const wxListCtrl* view, int limit);
void DeselectAll(wxListCtrl* view);
