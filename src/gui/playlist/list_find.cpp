// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/list_find.h"

#include "audio/sound_source.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/selection.h"
#include "rules/playlist/path_helpers.h"

// Searches a playlist by text and shows the outcome. FindTextOf joins what a row can be found by,
// with line breaks between so that a one-line needle cannot match across two items. FindRow
// compares such texts in lower case, and its row goes to ShowFoundRow, or its -1 to the field's
// look.
wxString FindTextOf(MySoundSource* source, const wxString& shown) {
  wxString text = shown + "\n" + PathToDisplay(FileNameOf(source->GetPath()));
  for (const auto& [name, value] : source->GetTags()) {
    if (name == "ARTIST" || name == "TITLE" || name == "ALBUM") text += "\n" + TagToDisplay(value);
  }
  return text;
}

long FindRow(long count, const std::function<wxString(long)>& textOf, const wxString& needle,
             long from) {
  if (needle.empty() || count <= 0) return -1;
  const wxString wanted = needle.Lower();
  from = from < 0 || from >= count ? 0 : from;
  for (long i = 0; i < count; ++i) {
    // Wraps round once: 5 rows from row 3 are tried as 3, 4, 0, 1, 2.
    const long row = (from + i) % count;
    if (textOf(row).Lower().Contains(wanted)) return row;
  }
  return -1;
}

void ShowFoundRow(wxListCtrl* view, long row) {
  DeselectAll(view);
  view->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  view->EnsureVisible(row);
}

void ShowFindMatched(wxTextCtrl* field, bool matched) {
  // The tip doubles as the stored state, so its wording below must go on starting with "No row".
  const bool shownAsMatched = !field->GetToolTipText().StartsWith("No row");
  if (matched == shownAsMatched) return;
  // Dark text on light red, in a light theme and a dark one alike.
  field->SetBackgroundColour(matched ? wxNullColour : wxColour(255, 170, 170));
  field->SetForegroundColour(matched ? wxNullColour : wxColour(0, 0, 0));
  field->SetToolTip(matched ? wxString() : wxString("No row holds this text"));
  field->Refresh();
}
