// Leaving the window or the playlists: the question about unsaved changes, and the close
// that stores the session and says so once when it cannot.
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include "app/frame.h"
#include "app/unsaved_question.h"
#include "playlist/path_helpers.h"
#include "playlist/path_text.h"
#include "ui/ids.h"

bool MyFrame::SettleUnsavedChanges(const wxString& what) {
  // The title shows the mark only with a playlist file; without one nothing is asked.
  if (!m_modified || m_playlistFile.empty()) return true;
  switch (AskAboutUnsavedChanges(this, PathToDisplay(FileNameOf(m_playlistFile)), what)) {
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

void MyFrame::OnClose(wxCloseEvent& event) {
  const bool unsaved = m_modified && !m_playlistFile.empty();
  if (event.CanVeto() && !SettleUnsavedChanges("quitting")) {
    event.Veto();
    return;
  }
  // Changes the user threw away do not come back at the next start.
  if (event.CanVeto() && unsaved && m_modified) DropKeptPlaylists();
  if (!WriteSession()) {
    wxMessageBox(wxString::Format("The settings (window position, view options and recent "
                                  "playlists) could not be stored in\n%s.",
                                  wxFileConfig::GetLocalFileName(wxTheApp->GetAppName())),
                 "Zarbel", wxOK | wxICON_WARNING, this);
  }
  m_sessionWritten = true;
  Destroy();
}
