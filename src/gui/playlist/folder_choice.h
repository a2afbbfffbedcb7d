// SPDX-License-Identifier: GPL-3.0-or-later
// Folders through the Add dialog. The toolkit's file chooser opens a folder instead of
// returning it, and does nothing when several are selected; a button in the dialog hands
// over to a folder chooser that takes several at once. GUI thread only.
#pragma once
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include <string>
#include <vector>

class FolderChoiceHook : public wxFileDialogCustomizeHook {
 public:
  explicit FolderChoiceHook(wxDialog* dialog) : m_dialog(dialog) {}
  void AddCustomControls(wxFileDialogCustomize& customizer) override;
  // The button was pressed: the dialog closed to choose folders instead.
  bool Wanted() const { return m_wanted; }

 private:
  wxDialog* m_dialog;
  bool m_wanted = false;
};

// The folders chosen in a folder chooser that starts in `start`; empty when cancelled.
std::vector<std::string> AskFolders(wxWindow* parent, const wxString& caption,
                                    const wxString& start);
