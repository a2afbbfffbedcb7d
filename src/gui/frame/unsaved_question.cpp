// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/unsaved_question.h"

#include <wx/msgdlg.h>

// Puts the question in a modal dialog and turns the button pressed into an answer; the saving or
// discarding itself is left to the caller. An empty playlist name only changes the wording.
UnsavedAnswer AskAboutUnsavedChanges(wxWindow* parent, const wxString& playlistName,
                                     const wxString& what) {
  wxMessageDialog dialog(
      parent,
      playlistName.empty() ? wxString::Format("Save the playlists before %s?", what)
                           : wxString::Format("Save the changes to the playlist \"%s\" before %s?",
                                              playlistName, what),
      "Unsaved changes", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
  dialog.SetExtendedMessage("Changes that are not saved will be lost.");
  dialog.SetYesNoCancelLabels("&Save", "&Discard", "&Cancel");
  switch (dialog.ShowModal()) {
    case wxID_YES:
      return UnsavedAnswer::Save;
    case wxID_NO:
      return UnsavedAnswer::Discard;
    // Closing the dialog without a choice lands here too, so it counts as going back.
    default:
      return UnsavedAnswer::Cancel;
  }
}
