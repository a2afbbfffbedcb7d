// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the history of what played: the decks' reports go to the day's
// file, rows that have played take the played look, the History window.
#include <wx/msgdlg.h>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/history/history_window.h"
#include "gui/history/play_history.h"
#include "gui/onair/on_air_control.h"
#include "gui/playlist/playlist.h"

void MyFrame::PlayStarted(const PlayStart& start) {
  if (m_history) m_history->Started(start);
  if (m_onAir && start.track) m_onAir->TrackHeard(*start.track, HandOverMiddleInMs(start.side));
}

void MyFrame::PlayLevelSet(const PlayLevel& level) {
  if (m_history) m_history->LevelSet(level);
}

void MyFrame::PlayEnded(const PlayEnd& end) {
  if (!m_history) return;
  m_history->Ended(end);
  ReportHistoryTrouble();
}

bool MyFrame::PlayedThisSession(const MySoundSource* entry) const {
  return m_history && m_history->Played(entry);
}

void MyFrame::ReportHistoryTrouble() {
  std::string reason;
  if (!m_history->TakeFailure(&reason)) return;
  // Said after the decks' step that reported the play: playing goes on meanwhile.
  const wxString text = wxString::Format(
      "The history of what played could not be written:\n%s\n\nPlaying goes on; plays are "
      "not recorded until the folder can be written.",
      wxString::FromUTF8(reason));
  CallAfter([this, text] { wxMessageBox(text, "Zarbel", wxOK | wxICON_WARNING, this); });
}

void MyFrame::ForgetPlayedRows() {
  if (!m_history) return;
  for (MySoundSource* entry : m_history->TakePlayed()) ShowEntryLook(entry);
}

void MyFrame::ShowEntryLook(MySoundSource* entry) {
  if (entry->IsPlaying()) return;  // the playing look stays
  for (int deck : {kLeft, kRight}) {
    if (Playlist(deck)->Holds(entry)) Playlist(deck)->View()->ShowRow(entry->listIndex);
  }
}

void MyFrame::ShowPlayedRows() {
  if (!m_history) return;
  for (MySoundSource* entry : m_history->PlayedEntries()) ShowEntryLook(entry);
}

void MyFrame::OnHistory(wxCommandEvent& event) {
  HistoryWindow window(this, m_history ? m_history->Folder() : history::HistoryFolder());
  window.ShowModal();
}
