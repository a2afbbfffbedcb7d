// Placeholder: filled in by its own change.
#include "app/frame.h"

wxString MyFrame::RowText(MySoundSource*) { return wxString(); }
void MyFrame::MarkRow(int, int, bool) {}
void MyFrame::SetShowTags(bool) {}
void MyFrame::RemoveSelected(int) {}
void MyFrame::OnShowTagsMenu(wxCommandEvent&) {}
void MyFrame::OnShowTagsTool(wxCommandEvent&) {}
void MyFrame::OnListItemSelected(wxListEvent&) {}
void MyFrame::OnListItemActivated(wxListEvent&) {}
void MyFrame::OnListKeyDown(wxListEvent&) {}
void MyFrame::OnListBeginDrag(wxListEvent&) {}
void MyFrame::OnRemoveSelected(wxCommandEvent&) {}
