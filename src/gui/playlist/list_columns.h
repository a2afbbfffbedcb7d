// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of a playlist view: the row's text, and beside it the entry's length ("-"
// until its probe has ended). The user may resize both; widths the user chose are kept
// in the session, and from then on rows no longer widen the text column. GUI thread only.
#pragma once
#include <wx/listctrl.h>

class MySoundSource;
class wxConfigBase;

namespace list_columns {

constexpr int kText = 0;
constexpr int kLength = 1;

// Both columns with their headers, the Length one wide enough for "10:00:00".
void AddColumns(wxListCtrl* view);
// What the Length cell of the source's row shows.
wxString LengthCell(MySoundSource* source);

// The widths stored under `prefix` ("/MainFrame/left": ...titlewidth, ...lengthwidth).
// False, and the view left as it is, when none are stored or they are not widths.
bool ReadWidths(wxConfigBase* config, const wxString& prefix, wxListCtrl* view);
void WriteWidths(wxConfigBase* config, const wxString& prefix, const wxListCtrl* view);

}  // namespace list_columns
