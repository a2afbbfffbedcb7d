// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a row of a playlist by its entry: the text the row shows, its file name and its
// artist, title and album tags, whichever the view shows. GUI thread only.
#pragma once
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>

class MySoundSource;

// Everything a row is found by, one item a line: `shown` (the row's text), the entry's
// file name and its ARTIST, TITLE and ALBUM tags.
wxString FindTextOf(MySoundSource* source, const wxString& shown);
// The first of `count` rows at or after `from` whose find text (`textOf`) holds `needle`
// in any case, going on from the top past the last row; -1 when no row does or the
// needle is empty.
long FindRow(long count, const std::function<wxString(long)>& textOf, const wxString& needle,
             long from);
// Selects that row alone, gives it the focus mark and scrolls it into view.
void ShowFoundRow(wxListCtrl* view, long row);
// The find field's look: a red field and a tip saying so while what was typed matches
// no row, its own look otherwise.
void ShowFindMatched(wxTextCtrl* field, bool matched);
