// SPDX-License-Identifier: GPL-3.0-or-later
// What the frame does when entries opened in the background have been opened.
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/history/play_history.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/list_totals.h"

namespace {
// Probing on the GUI thread between looks at the clock while everything is settled.
constexpr long kSettleSliceMs = 40;
}  // namespace

void MyFrame::EntriesOpened(const std::vector<MySoundSource*>& sources) {
  RunOutLater();  // their lengths are known now
  for (int deck : {kLeft, kRight}) {
    MyPlayList* list = Playlist(deck);
    wxListCtrl* view = ListView(deck);
    // Their lengths are known now, and their tags may have changed their texts.
    for (MySoundSource* source : sources) {
      if (list->Holds(source)) list->View()->ShowRow(source->listIndex);
    }
    TotalsChanged();

    // An idle deck shows the length of its one selected row, which may be one of these.
    if (m_mix->At(DeckOf(deck).side()).Plays() || CountSelectedRows(view, 2) != 1) continue;
    const int row = FirstSelectedRow(view);
    if (row < 0 || row >= list->Count()) continue;
    MySoundSource* shown = list->GetSource(row);
    if (std::find(sources.begin(), sources.end(), shown) != sources.end())
      ResetTimeDisplay(shown, DeckOf(deck).controls().list);
  }
}

void MyFrame::EntriesAdded(const std::vector<MySoundSource*>& sources) {
  m_probes->Open(sources);
  for (MySoundSource* source : sources) MeasureEntry(source);
  TotalsChanged();
}

void MyFrame::EntryRemoved(MySoundSource* source) {
  m_probes->Forget(source);
  if (m_history) m_history->Forget(source);
  TotalsChanged();
}

// Many changes in one turn of the event loop are counted once, after them.
void MyFrame::TotalsChanged() {
  if (m_totalsDue) return;
  m_totalsDue = true;
  CallAfter([this] {
    m_totalsDue = false;
    ShowTotals();
  });
}

void MyFrame::ShowTotals() {
  for (int deck : {kLeft, kRight}) {
    auto* box = dynamic_cast<wxStaticBoxSizer*>(DeckOf(deck).groups.playlist);
    if (!box || !Playlist(deck)) continue;
    wxString label = deck == kLeft ? "Playlist (left)" : "Playlist (right)";
    const std::string totals = TotalsText(Playlist(deck)->Totals());
    if (!totals.empty()) label += " - " + wxString::FromUTF8(totals);
    if (box->GetStaticBox()->GetLabel() != label) box->GetStaticBox()->SetLabel(label);
  }
}

std::size_t MyFrame::EntriesWaiting() const { return m_probes ? m_probes->Waiting() : 0; }

void MyFrame::SettleEntries() {
  if (!m_probes || m_probes->Waiting() == 0) return;
  wxBusyCursor busy;
  std::vector<MySoundSource*> all;
  for (int deck : {kLeft, kRight}) {
    for (int i = 0; i < Playlist(deck)->Count(); ++i) all.push_back(Playlist(deck)->GetSource(i));
  }
  // The decks tick on meanwhile; nothing else runs, so the playlists stay as they are.
  m_probes->SettleAll(all, kSettleSliceMs, [] { LetTimersRun(); });
}
