// SPDX-License-Identifier: GPL-3.0-or-later
// The move buttons: selected entries one row up or down, or into the other playlist.
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/move_rules.h"

void MyPlayList::MoveSelectedTo(MyPlayList* target) {
  const std::vector<int> selected = SelectedRows(m_view);
  std::vector<bool> playing(m_entries.size(), false);
  for (int row : selected) playing[row] = m_entries[row]->IsPlaying();

  const std::vector<Transfer> plan =
      PlanTransfer(selected, playing, target->FirstSelected(), target->Count());
  for (const Transfer& t : plan) {
    MySoundSource* source = m_entries[t.from];
    const int to = t.to == -1 ? target->Count() : t.to;
    // The sound source changes lists as it is: not stopped, not reopened. Its row there
    // starts plain; the played look is put back after the move.
    source->rowMark = MySoundSource::RowMark::None;
    target->m_entries.insert(target->m_entries.begin() + to, source);
    target->m_view->RowsInserted(to, 1);
    m_entries.erase(m_entries.begin() + t.from);
    m_view->DeleteItem(t.from);
  }
  Renumber();
  target->Renumber();
}

namespace {

// Marks two neighbouring rows after their entries were exchanged: each row takes the
// look of the entry it now shows (playing, played or plain).
void MarkExchanged(MyFrame* frame, int viewId, MyPlayList* list, int upper, int lower) {
  for (int row : {upper, lower}) frame->MarkRow(viewId, row, list->GetSource(row)->IsPlaying());
}

// One step up or down for the selected rows of a deck.
void StepSelected(MyFrame* frame, int deck, bool up) {
  wxListCtrl* view = frame->ListView(deck);
  MyPlayList* list = frame->Playlist(deck);
  const std::vector<int> selected = SelectedRows(view);
  if (list->Count() == 1 || selected.empty()) return;

  const StepPlan plan = up ? PlanMoveUp(selected) : PlanMoveDown(selected, list->Count());
  for (int d : plan.exchanges) {
    const int upper = up ? d - 1 : d;
    if (up) list->MoveEntryUp(d);
    else list->MoveEntryDown(d);
    MarkExchanged(frame, frame->GetDeck(deck).controls().list, list, upper, upper + 1);
  }
  for (int row : plan.selected)
    view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  frame->PlaylistsEdited();
}

}  // namespace

void MyFrame::OnMoveUp(wxCommandEvent& event) {
  StepSelected(this, DeckOf(event.GetId()).side(), true);
}

void MyFrame::OnMoveDown(wxCommandEvent& event) {
  StepSelected(this, DeckOf(event.GetId()).side(), false);
}

void MyFrame::OnMoveToOtherList(wxCommandEvent& event) {
  const Side from = DeckOf(event.GetId()).side();
  const int to = DeckOf(from).other();
  MySoundSource* playing = m_mix->At(from).Plays() ? m_mix->At(from).Voice() : nullptr;
  if (SelectedRows(ListView(from)).empty()) return;

  Playlist(from)->MoveSelectedTo(Playlist(to));
  ShowPlayedRows();
  ResetTimeDisplay(playing, DeckOf(from).controls().list);
  PlaylistsEdited();
}
