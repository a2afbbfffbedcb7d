// "Fade now" from the menu and its key.
#include "app/frame.h"

void MyFrame::OnFadeNow(wxCommandEvent&) { m_deckPair->FadeNow(); }
