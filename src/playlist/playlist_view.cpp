/*
 * Fills the two decks' list views and answers their events: row text, highlighting, selection,
 * activation and removal. The handlers turn a control id into a deck and from that reach its
 * playlist, its view and its slot in m_current. Row numbers from the view are used directly as
 * entry indexes, so whatever removes an entry must remove its row as well.
 */
#include <wx/dcclient.h>
#include <wx/toolbar.h>

#include "app/frame.h"
#include "audio/sound_source.h"
#include "playlist/path_helpers.h"
#include "playlist/path_text.h"
#include "playlist/playlist.h"
#include "playlist/web_address.h"
#include "ui/ids.h"

namespace {

// Accepts the id of a list or of its remove command, as RemoveSelected is called with both. Any id
// other than the two left ones counts as right.
int DeckOfList(int id) { return id == ids::LeftList || id == ids::LeftRemove ? kLeft : kRight; }
int ListOfDeck(int deck) { return deck == kLeft ? ids::LeftList : ids::RightList; }

// Tag text is UTF-8 when the file says so; older tags carry Latin-1 bytes.
wxString TagToDisplay(const std::string& tag) {
  const wxString utf8 = wxString::FromUTF8(tag.data(), tag.size());
  // FromUTF8 gives an empty string for invalid input, and the bytes are then read as Latin-1: a
  // lone 0xE9 becomes "é".
  return utf8.empty() ? wxString(tag.data(), wxConvISO8859_1, tag.size()) : utf8;
}

void DeselectAll(wxListCtrl* view) {
  // Each search goes on from the row just cleared, which works because deselecting moves no rows.
  for (long row = view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = view->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  }
}

}  // namespace

wxString MyFrame::RowText(MySoundSource* source) {
  // Tested before the tags, so an address shows its own text even while tags are switched on.
  if (IsWebAddress(source->GetPath())) return PathToDisplay(WebAddressRowText(source->GetPath()));
  if (m_showTags) {
    const std::string tag = source->GetTagText();
    // A track without tag text falls through to its file name.
    if (!tag.empty()) return TagToDisplay(tag);
  }
  return PathToDisplay(FileNameOf(source->GetPath()));
}

void MyFrame::MarkRow(int viewId, int row, bool active) {
  auto* view = static_cast<wxListCtrl*>(Control(viewId));
  // Taking the mark off a row also updates the images of that deck's two fades.
  if (!active) {
    const bool left = viewId == ids::LeftList;
    const int in = left ? kLeftFadeIn : kRightFadeIn;
    const int out = left ? kLeftFadeOut : kRightFadeOut;
    UpdateFadeImage(left ? ids::LeftFadeInType : ids::RightFadeInType, m_fadeType[in],
                    &m_fadeActive[in], true);
    UpdateFadeImage(left ? ids::LeftFadeOutType : ids::RightFadeOutType, m_fadeType[out],
                    &m_fadeActive[out], true);
  }
  // A copy, so that setting the weight leaves the shared normal font as it is.
  wxFont font = *wxNORMAL_FONT;
  font.SetWeight(active ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  wxListItem item;
  item.SetId(row);
  // Only the image is named in the mask, so the row keeps its text.
  item.SetMask(wxLIST_MASK_IMAGE);
  item.SetImage(active ? 1 : 0);
  item.SetFont(font);
  item.SetTextColour(active ? wxColour(255, 0, 0) : wxColour(0, 0, 0));
  view->SetItem(item);
  // Bold text is wider than the normal text the column was measured for.
  if (active) Playlist(viewId == ids::LeftList ? kLeft : kRight)->WidenColumnFor(row, font);
  view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  if (active) {
    wxRect rect;
    if (view->GetItemRect(row, rect)) view->ScrollList(rect.x, rect.y - 20);
  }
}

void MyFrame::SetShowTags(bool show) {
  if (show != m_showTags) {
    m_showTags = show;
    for (int deck : {kLeft, kRight}) {
      MyPlayList* list = Playlist(deck);
      wxListCtrl* view = ListView(deck);
      for (int i = 0; i < list->Count(); ++i) view->SetItemText(i, RowText(list->GetSource(i)));
      // Fits the column to the new texts and may narrow it, which WidenColumnFor does not do.
      view->SetColumnWidth(0, wxLIST_AUTOSIZE);
    }
  }
  // Runs even when nothing changed, so the menu and tool bar agree with the flag. The label names
  // what the next click does.
  SetToggle(ids::ShowTags, ids::ToolTags, show, show ? "Show filename" : "Show ID3 tags");
}

void MyFrame::OnShowTagsMenu(wxCommandEvent&) { SetShowTags(IsChecked(ids::ShowTags)); }

void MyFrame::OnShowTagsTool(wxCommandEvent&) {
  SetShowTags(GetToolBar()->GetToolState(ids::ToolTags));
}

void MyFrame::OnListItemSelected(wxListEvent& event) {
  const int deck = DeckOfList(event.GetId());
  if (CountSelected(ListView(deck)) > 1) return;
  MySoundSource* current = m_current[deck - 1];
  // While the deck plays, selecting another row must not replace the playing track's times.
  if (current && current->IsPlaying()) return;
  ResetTimeDisplay(Playlist(deck)->GetSource(event.GetIndex()), ListOfDeck(deck));
}

void MyFrame::OnListItemActivated(wxListEvent& event) {
  const int deck = DeckOfList(event.GetId());
  wxListCtrl* view = ListView(deck);
  // Counted before DeselectAll, which would leave nothing to count. Activation with several rows
  // selected only clears the selection.
  const int selected = CountSelected(view);
  DeselectAll(view);
  if (selected > 1) return;
  StopDeck(deck);
  PlayOnDeck(Playlist(deck)->GetSource(event.GetIndex()), deck);
}

void MyFrame::OnListKeyDown(wxListEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_BACK && key != WXK_DELETE) {
    event.Skip();  // the view keeps its own keys (arrows, type-ahead)
    return;
  }
  RemoveSelected(event.GetId());
  UpdateTitle();
}

void MyFrame::OnListBeginDrag(wxListEvent&) {}

void MyFrame::RemoveSelected(int id) {
  const int deck = DeckOfList(id);
  wxListCtrl* view = ListView(deck);
  MyPlayList* list = Playlist(deck);
  MySoundSource* current = m_current[deck - 1];
  // Settled before the loop, since `current` may be deleted in it and must not be used afterwards.
  bool refresh = !current || !current->IsPlaying();

  auto firstSelected = [view] {
    return static_cast<int>(view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  };
  int d = firstSelected();
  if (d == -1) return;
  m_modified = true;
  // The search restarts from the top each round because rows move up: with 2 and 4 selected, row 4
  // is row 3 once 2 is gone.
  for (; d != -1; d = firstSelected()) {
    MySoundSource* source = list->GetSource(d);
    if (source->IsPlaying()) {
      StopDeck(deck);
      refresh = true;
    }
    for (MySoundSource*& track : m_current) {
      // Must precede the deletion, or m_current would keep a dangling pointer. The slot passes to
      // the next entry, or to null after the last; if that entry is selected too, a later round
      // moves it on again.
      if (track == source) track = d + 1 < list->Count() ? list->GetSource(d + 1) : nullptr;
    }
    // Entry and row go as a pair at the same index, as RemoveEntry leaves the view alone.
    list->RemoveEntry(d, true);
    view->DeleteItem(d);
  }
  if (refresh) ResetTimeDisplay(nullptr, ListOfDeck(deck));
}

void MyFrame::OnRemoveSelected(wxCommandEvent& event) {
  RemoveSelected(event.GetId());
  UpdateTitle();
}
