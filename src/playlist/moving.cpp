// Placeholder: filled in by its own change.
#include "app/frame.h"
#include "playlist/playlist.h"

void MyPlayList::MoveSelectedTo(wxListCtrl*, MyPlayList*) {}

void MyFrame::SwapRows(wxListCtrl*, int, int) {}
void MyFrame::OnMoveUp(wxCommandEvent&) {}
void MyFrame::OnMoveDown(wxCommandEvent&) {}
void MyFrame::OnMoveToOtherList(wxCommandEvent&) {}
