// Finding a row of a playlist view by its text. GUI thread only.
#pragma once
#include <wx/listctrl.h>

// The first row at or after `from` whose text holds `needle` in any case, going on from
// the top past the last row; -1 when no row does or the needle is empty.
long FindRow(const wxListCtrl* view, const wxString& needle, long from);
// Selects that row alone, gives it the focus mark and scrolls it into view.
void ShowFoundRow(wxListCtrl* view, long row);
