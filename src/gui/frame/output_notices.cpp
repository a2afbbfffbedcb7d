// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says when the sound output fails: once per loss, once per fallback.
// The engine keeps playing (or keeps trying), so a notice is all the user needs.
#include <wx/msgdlg.h>

#include "audio/layer.h"
#include "gui/frame/frame.h"

void MyFrame::ReportOutputTrouble() {
  namespace audio = zarbel::audio;
  if (audio::TakeOutputLost()) {
    CallAfter([this] {
      wxMessageBox(
          "The sound output was lost. Zarbel keeps trying to open it again, and the decks go "
          "on from where they were once it is back.",
          "Zarbel", wxOK | wxICON_WARNING, this);
    });
  }
  if (audio::TakeOutputFallback()) {
    const wxString chosen = wxString::FromUTF8(audio::ChosenOutputDevice());
    CallAfter([this, chosen] {
      wxMessageBox(wxString::Format("The sound output \"%s\" could not be opened; the default "
                                    "output plays instead.",
                                    chosen),
                   "Zarbel", wxOK | wxICON_WARNING, this);
    });
  }
}
