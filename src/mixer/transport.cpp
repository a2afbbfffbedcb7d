// Placeholder: filled in by its own change.
#include "app/frame.h"

bool MyFrame::PlayOnDeck(MySoundSource*, int) { return false; }
void MyFrame::StopDeck(int) {}
void MyFrame::ResetTimeDisplay(MySoundSource*, int) {}
void MyFrame::SetPlayImage(int, int) {}
MySoundSource* MyFrame::NextOnDeck(int) { return nullptr; }
// The side is written through the pointer without a test, so the caller must pass a valid one; it
// is set to 0 along with the null result.
MySoundSource* MyFrame::NextAfterEnd(MySoundSource*, int* side) { *side = 0; return nullptr; }
// A null list counts as having nothing selected.
int MyFrame::CountSelected(wxListCtrl* list) { return list ? list->GetSelectedItemCount() : 0; }
void MyFrame::SyncLoopMode() {}
void MyFrame::OnPlay(wxCommandEvent&) {}
void MyFrame::OnStop(wxCommandEvent&) {}
void MyFrame::OnShortcutCommand(wxCommandEvent&) {}
void MyFrame::OnDeckTimer(wxTimerEvent&) {}
void MyFrame::OnSeek(wxCommandEvent&) {}
void MyFrame::OnLoopMenu(wxCommandEvent&) {}
void MyFrame::OnLoopTool(wxCommandEvent&) {}
