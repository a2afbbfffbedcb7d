// SPDX-License-Identifier: GPL-3.0-or-later
// The question before unsaved playlist changes would be lost: save them, throw them
// away, or go back with everything as it was.
#pragma once
#include <wx/window.h>

enum class UnsavedAnswer { Save, Discard, Cancel };

// `what` names the step that would lose the changes ("quitting", "loading").
UnsavedAnswer AskAboutUnsavedChanges(wxWindow* parent, const wxString& playlistName,
                                     const wxString& what);
