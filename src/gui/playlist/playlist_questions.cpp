// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/playlist_questions.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstring>

#include "gui/playlist/path_text.h"
#include "rules/playlist/path_helpers.h"
#include "rules/playlist/save_rules.h"

namespace {

// Keeps the message box from outgrowing the screen when very many entries are concerned.
constexpr size_t kMaxNamesShown = 10;

// A name for a message: line breaks shown as a visible mark, so that the message keeps
// one name per line.
wxString OneLine(const std::string& path) {
  // Replaced only in the text for showing; the track's path keeps its line breaks.
  wxString text = PathToDisplay(path);
  text.Replace("\r", wxString::FromUTF8("\xE2\x86\xB5"));
  text.Replace("\n", wxString::FromUTF8("\xE2\x86\xB5"));
  return text;
}

// Ends each name with a line break. Twelve tracks give ten names and "and 2 more"; exactly ten
// give no such last line.
wxString Names(const std::vector<M3uTrack>& tracks) {
  wxString names;
  for (size_t i = 0; i < tracks.size() && i < kMaxNamesShown; ++i)
    names += OneLine(tracks[i].path) + "\n";
  if (tracks.size() > kMaxNamesShown) {
    names += wxString::Format("and %zu more\n", tracks.size() - kMaxNamesShown);
  }
  return names;
}

}  // namespace

// The reasons are tried from the outermost inwards: not a file, then a system error, then an
// unknown format. What is left is a recognised playlist that yielded no entry, so the order of the
// tests matters.
void TellNothingRead(wxWindow* parent, const std::string& path, const PlaylistFileText& read) {
  wxString why;
  if (read.notRegular) {
    why = "It is not a file.";
  } else if (read.error != 0) {
    // The error is an errno value, put into words by the C library.
    why = wxString::FromUTF8(std::strerror(read.error)) + ".";
  } else if (!read.recognised) {
    why = "It is not a playlist of a kind the program reads (M3U, PLS or XSPF).";
  } else {
    why = "No playlist entry could be read from it.";
  }
  wxMessageBox(wxString::Format("The playlist\n%s\ncould not be loaded. %s\n\n"
                                "The playlists were left as they were.",
                                PathToDisplay(path), why),
               "Load playlist", wxOK | wxICON_WARNING, parent);
}

// Only informs; the entries are not touched here.
void TellNotKept(wxWindow* parent, const std::vector<M3uTrack>& unkept) {
  wxMessageBox(wxString::Format("These entries stay in the playlists for now but will not be "
                                "there at the next start, because their file names hold a line "
                                "break, which the kept playlists cannot hold:\n\n%s",
                                Names(unkept)),
               "Zarbel", wxOK | wxICON_WARNING, parent);
}

void TellLeftOut(wxWindow* parent, const std::vector<M3uTrack>& leftOut) {
  const wxString names = Names(leftOut);
  wxMessageBox(wxString::Format("These entries were not saved, because their file names hold a "
                                "line break, which a playlist file cannot keep:\n\n%s\n"
                                "All other entries were saved.",
                                names),
               "Save playlist", wxOK | wxICON_WARNING, parent);
}

bool AskReplaceChangedFile(wxWindow* parent, const std::string& path) {
  // No is the default button, so a hasty Enter leaves the other program's version in place.
  wxMessageDialog dialog(parent,
                         wxString::Format("The playlist file\n%s\nwas changed on the disk by "
                                          "another program since it was loaded or saved here.",
                                          PathToDisplay(path)),
                         "Save playlist", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
  dialog.SetExtendedMessage("Replacing it loses the other program's changes.");
  // Only the labels change: "Replace" still answers wxID_YES, and any other way out of the dialog
  // counts as a refusal.
  dialog.SetYesNoLabels("&Replace", "&Cancel");
  return dialog.ShowModal() == wxID_YES;
}

std::string AskSaveName(wxWindow* parent, const std::string& suggested) {
  // PathToWx carries bytes that are not valid UTF-8 through the dialog, and PathFromWx below turns
  // them back, so such a suggested name survives being accepted unchanged.
  wxFileDialog dialog(parent, "Save playlist(s) as...", PathToWx(DirectoryOf(suggested)),
                      PathToWx(FileNameOf(suggested)), "M3U files (*.m3u)|*.m3u", wxFD_SAVE,
                      wxDefaultPosition, wxDefaultSize, "filedlg");
  if (dialog.ShowModal() != wxID_OK) return {};
  const std::string name = M3uSaveName(PathFromWx(dialog.GetPath()));
  // Asked here, about the name M3uSaveName returned, because the dialog's own overwrite prompt
  // would judge the name as the user typed it.
  if (PathExists(name)) {
    const int answer =
        wxMessageBox(wxString::Format("The file\n%s\nalready exists. Do you want to replace it?",
                                      PathToDisplay(name)),
                     "Save playlist(s) as...", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
    // Declining gives the same empty name as cancelling the dialog, so the caller has one case to
    // handle; the file dialog is not shown again.
    if (answer != wxYES) return {};
  }
  return name;
}
