// SPDX-License-Identifier: GPL-3.0-or-later
// The find field on the toolbar: Ctrl+F goes there; typing selects and shows the first row
// of the list searched whose text, file name, artist, title or album holds what was typed,
// Enter or F3 the next one; when none does, no row stays selected and the field says so.
// Escape goes back to the list. Plain letters typed in a list stay its single-key commands.
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "gui/frame/frame.h"
#include "gui/playlist/list_find.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"

namespace {
wxTextCtrl* FindField(wxFrame* frame) {
  return dynamic_cast<wxTextCtrl*>(frame->FindWindow(ids::FindField));
}
}  // namespace

void MyFrame::InstallFind() {
  for (int deck : {kLeft, kRight})
    ListView(deck)->Bind(wxEVT_SET_FOCUS, &MyFrame::OnListFocus, this);
  if (wxTextCtrl* field = FindField(this))
    field->Bind(wxEVT_KEY_DOWN, &MyFrame::OnFindFieldKey, this);
}

int MyFrame::FindDeck() const {
  return m_findDeck == kRight && m_mix->Modes().mixer ? kRight : kLeft;
}

long MyFrame::FindInList(bool fromTop) {
  wxTextCtrl* field = FindField(this);
  if (!field) return -1;
  wxListCtrl* view = ListView(FindDeck());
  MyPlayList* list = Playlist(FindDeck());
  const wxString needle = field->GetValue();
  const long from = fromTop ? 0 : FirstSelectedRow(view) + 1;
  const long row = FindRow(
      list->Count(),
      [list](long r) { return FindTextOf(list->GetSource(static_cast<int>(r)), list->RowText(r)); },
      needle, from);
  if (row >= 0) ShowFoundRow(view, row);
  else if (!needle.empty()) DeselectAll(view);  // a stale match would be played by P
  ShowFindMatched(field, row >= 0 || needle.empty());
  return row;
}

void MyFrame::OnFind(wxCommandEvent&) {
  if (wxTextCtrl* field = FindField(this)) {
    field->SetFocus();
    field->SelectAll();
  }
}

void MyFrame::OnFindNext(wxCommandEvent&) { FindInList(false); }

void MyFrame::OnFindText(wxCommandEvent&) { FindInList(true); }

// The field's own keys: the frame's key hook leaves a text entry's keys alone.
void MyFrame::OnFindFieldKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_F3 && event.GetModifiers() == wxMOD_NONE) {
    FindInList(false);
  } else if (event.GetKeyCode() == WXK_ESCAPE) {
    ListView(FindDeck())->SetFocus();
  } else {
    event.Skip();
  }
}

void MyFrame::OnListFocus(wxFocusEvent& event) {
  m_findDeck = DeckOf(event.GetId()).side();
  event.Skip();
}

void MyFrame::OnListColumnDragged(wxListEvent& event) {
  Playlist(DeckOf(event.GetId()).side())->SetWidthsChosen(true);
  event.Skip();
}
