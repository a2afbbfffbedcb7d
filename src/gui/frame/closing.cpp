// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving the window or the playlists: the question about unsaved changes, and the close
// that stores the session and says so once when it cannot.
#include <wx/app.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>

#include "gui/desktop/quit_signals.h"
#include "gui/frame/frame.h"
#include "gui/frame/unsaved_question.h"
#include "gui/history/play_history.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/session_store.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/path_helpers.h"

bool MyFrame::SettleUnsavedChanges(const wxString& what, bool keptAnyway) {
  if (!m_modified) return true;
  // Playlists built without a file are kept between runs: leaving loses nothing, but
  // loading another playlist over them would.
  const bool handBuilt = m_playlistFile.empty();
  if (handBuilt &&
      (keptAnyway || (Playlist(kLeft)->Count() == 0 && Playlist(kRight)->Count() == 0)))
    return true;
  const wxString name = handBuilt ? wxString() : PathToDisplay(FileNameOf(m_playlistFile));
  switch (AskAboutUnsavedChanges(this, name, what)) {
    case UnsavedAnswer::Save: {
      wxCommandEvent save(wxEVT_MENU, ids::SavePlaylist);
      OnSavePlaylist(save);
      return !m_modified;  // a failed save has told the user why; nothing is lost
    }
    case UnsavedAnswer::Discard:
      return true;
    case UnsavedAnswer::Cancel:
      break;
  }
  return false;
}

bool MyFrame::QuitWhilePlayingConfirmed() {
  if (m_quitFromDesktop || !IsChecked(ids::AskBeforeQuitting)) return true;
  if (!m_mix->At(kLeft).Plays() && !m_mix->At(kRight).Plays()) return true;
  wxMessageDialog question(this, "A mix is playing. Quit Zarbel?", "Zarbel",
                           wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
  question.SetOKCancelLabels("&Quit", "&Cancel");
  return question.ShowModal() == wxID_OK;
}

void MyFrame::QuitFromDesktop() {
  // Desktop control's Quit is asked by a program, not a person at the window: the mix
  // question is not put, the one about unsaved changes is.
  m_quitFromDesktop = true;
  Close();
  m_quitFromDesktop = false;
}

void MyFrame::OnClose(wxCloseEvent& event) {
  const bool unsaved = m_modified && !m_playlistFile.empty();
  if (event.CanVeto() && !QuitWhilePlayingConfirmed()) {
    event.Veto();
    return;
  }
  if (event.CanVeto() && !SettleUnsavedChanges("quitting", true)) {
    event.Veto();
    return;
  }
  // Changes the user threw away do not come back at the next start: the file as it was
  // saved does.
  if (event.CanVeto() && unsaved && m_modified) KeepPlaylistFileAsSaved();
  if (!WriteSession()) {
    const wxString text = wxString::Format(
        "The settings (window position, view options and recent playlists) could not be "
        "stored in\n%s.",
        PathToDisplay(SessionStorePath()));
    // A close that cannot be refused has no one to wait for an answer.
    if (event.CanVeto()) wxMessageBox(text, "Zarbel", wxOK | wxICON_WARNING, this);
    else std::fprintf(stderr, "zarbel: %s\n", static_cast<const char*>(text.utf8_str()));
  }
  m_sessionWritten = true;
  Destroy();
}

void MyFrame::QuitWithoutAsking() {
  if (!ModalDialogOpen()) {
    Close(true);
    // The window goes at the next idle time, which nothing else may bring now that no
    // user is there to move the mouse: it is asked for.
    wxWakeUpIdle();
    return;
  }
  // A dialog's own loop waits for its answer in code that a close would pull the window
  // from under: what the close keeps is written now, and the process ends here.
  if (m_history) m_history->EndPlaying();
  WriteKeptPlaylists();
  WriteSession();
  std::_Exit(0);
}
