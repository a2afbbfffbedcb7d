// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/folder_choice.h"

#include <wx/dirdlg.h>

#include "gui/playlist/path_text.h"

// Turns the press of an extra button in a file dialog into a request for folders: the dialog ends
// as if cancelled, so its caller must ask Wanted() to tell this from a real cancel, and AskFolders
// then runs the folder chooser.
void FolderChoiceHook::AddCustomControls(wxFileDialogCustomize& customizer) {
  wxFileDialogButton* button = customizer.AddButton("Add &folders...");
  button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_wanted = true;
    m_dialog->EndModal(wxID_CANCEL);
  });
}

std::vector<std::string> AskFolders(wxWindow* parent, const wxString& caption,
                                    const wxString& start) {
  wxDirDialog dialog(parent, caption, start, wxDD_DIR_MUST_EXIST | wxDD_MULTIPLE, wxDefaultPosition,
                     wxDefaultSize, "dirdlg");
  std::vector<std::string> folders;
  if (dialog.ShowModal() != wxID_OK) return folders;
  wxArrayString chosen;
  dialog.GetPaths(chosen);
  // Leaves the toolkit's strings for the name's own bytes here.
  for (const wxString& path : chosen) folders.push_back(PathFromWx(path));
  return folders;
}
