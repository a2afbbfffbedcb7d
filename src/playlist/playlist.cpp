// Placeholder: filled in by its own change.
#include "app/frame.h"
#include "playlist/playlist.h"
MyPlayList::MyPlayList(MyFrame* frame, wxListCtrl* view) : m_view(view), m_frame(frame) {}
MyPlayList::~MyPlayList() = default;
int MyPlayList::AddFile(const std::string&) { return 0; }
int MyPlayList::InsertFile(const std::string&, int) { return 0; }
int MyPlayList::InsertFileAfterSelection(const std::string&) { return 0; }
void MyPlayList::RemoveEntry(int, bool) {}
void MyPlayList::MoveEntryUp(int) {}
void MyPlayList::MoveEntryDown(int) {}
void MyPlayList::MoveSelectedTo(wxListCtrl*, MyPlayList*) {}
bool MyPlayList::OnDropFiles(wxCoord, wxCoord, const wxArrayString&) { return true; }
void MyPlayList::InsertAt(int, MySoundSource*) {}
void MyPlayList::Renumber() {}
