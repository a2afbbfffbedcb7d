// SPDX-License-Identifier: GPL-3.0-or-later
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <wx/toolbar.h>
#include <optional>
#include <vector>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/path_helpers.h"
#include "rules/playlist/web_address.h"

namespace {

// Removing this many rows at once shows the busy cursor.
constexpr size_t kBusyFrom = 200;

}  // namespace

wxString MyFrame::RowText(MySoundSource* source) {
  // The mix ends after a row marked so: the mark follows its text.
  const wxString mark = source->stopAfter ? "  [stop after]" : "";
  if (IsWebAddress(source->GetPath()))
    return PathToDisplay(WebAddressRowText(source->GetPath())) + mark;
  if (m_showTags) {
    const std::string tag = source->GetTagText();
    if (!tag.empty()) return TagToDisplay(tag) + mark;
  }
  return PathToDisplay(FileNameOf(source->GetPath())) + mark;
}

namespace {

// Marks the row's entry playing (bold red, the active picture) or resting (the resting
// picture, grey once played) and draws the row again. A row the view does not have is
// left alone.
void PaintRow(MyPlayList* list, int row, bool active) {
  EntryListView* view = list->View();
  if (row < 0 || row >= view->GetItemCount() || row >= list->Count()) return;
  list->GetSource(row)->rowMark =
      active ? MySoundSource::RowMark::Playing : MySoundSource::RowMark::Resting;
  view->ShowRow(row);
  view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  if (active) {
    wxRect rect;
    if (view->GetItemRect(row, rect)) view->ScrollList(rect.x, rect.y - 20);
  }
}

}  // namespace

void MyFrame::MarkRow(int viewId, int row, bool active) {
  PaintRow(DeckOf(viewId).playlist, row, active);
}

void MyFrame::SetShowTags(bool show) {
  if (show != m_showTags) {
    m_showTags = show;
    for (int deck : {kLeft, kRight}) Playlist(deck)->View()->Refresh();
  }
  SetToggle(ids::ShowTags, ids::ToolTags, show, show ? "Show filename" : "Show ID3 tags");
}

void MyFrame::OnShowTagsMenu(wxCommandEvent&) { SetShowTags(IsChecked(ids::ShowTags)); }

void MyFrame::OnShowTagsTool(wxCommandEvent&) {
  SetShowTags(GetToolBar()->GetToolState(ids::ToolTags));
}

void MyFrame::OnListItemSelected(wxListEvent& event) {
  const Side deck = DeckOf(event.GetId()).side();
  if (CountSelectedRows(ListView(deck), 2) > 1) return;  // every row of a range sends this
  if (m_mix->At(deck).Plays()) return;
  MySoundSource* selected = Playlist(deck)->GetSource(event.GetIndex());
  m_probes->Prefer(selected);  // its length is shown when its probe ends
  ResetTimeDisplay(selected, DeckOf(deck).controls().list);
}

void MyFrame::OnListItemActivated(wxListEvent& event) {
  const Side deck = DeckOf(event.GetId()).side();
  wxListCtrl* view = ListView(deck);
  const int selected = CountSelected(view);
  DeselectAll(view);
  if (selected > 1) return;
  m_mix->Play(deck, Playlist(deck)->GetSource(event.GetIndex()));
}

void MyFrame::OnListKeyDown(wxListEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_SPACE && event.GetIndex() >= 0) {
    // Space plays the focused row as Enter does, instead of toggling its selection.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, event.GetId());
    activate.SetEventObject(event.GetEventObject());
    activate.m_itemIndex = event.GetIndex();
    OnListItemActivated(activate);
    return;
  }
  if (key != WXK_BACK && key != WXK_DELETE) {
    event.Skip();  // the view keeps its own keys (arrows, type-ahead)
    return;
  }
  RemoveSelected(event.GetId());
  UpdateTitle();
}

void MyFrame::OnListBeginDrag(wxListEvent&) {}

void MyFrame::RemoveSelected(int id) {
  const Side deck = DeckOf(id).side();
  wxListCtrl* view = ListView(deck);
  MyPlayList* list = Playlist(deck);
  bool refresh = !m_mix->At(deck).Plays();

  const std::vector<int> rows = SelectedRows(view);
  if (rows.empty()) return;
  m_modified = true;
  std::optional<wxBusyCursor> busy;
  if (rows.size() >= kBusyFrom) busy.emplace();
  std::vector<char> goes(static_cast<size_t>(list->Count()), 0);
  for (int row : rows) goes[static_cast<size_t>(row)] = 1;
  // A deck playing a track that goes stops (it may be the other deck, when the track was
  // moved across); a deck whose current track goes moves on to the next row that stays.
  for (int row : rows) {
    int next = row;
    while (next < list->Count() && goes[static_cast<size_t>(next)]) ++next;
    if (m_mix->At(deck).Voice() == list->GetSource(row) && m_mix->At(deck).Plays()) refresh = true;
    m_mix->EntryGoes(list->GetSource(row), next < list->Count() ? list->GetSource(next) : nullptr);
  }
  list->RemoveEntries(rows);
  list->View()->RowsRemoved(rows);
  if (refresh) ResetTimeDisplay(nullptr, DeckOf(deck).controls().list);
}

void MyFrame::OnRemoveSelected(wxCommandEvent& event) {
  RemoveSelected(event.GetId());
  UpdateTitle();
}
