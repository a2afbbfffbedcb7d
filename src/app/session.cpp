// Placeholder: filled in by its own change.
#include "app/frame.h"

void MyFrame::ReadSession(long*, long*) {}
void MyFrame::StartupSequence(int, char**, long, long) {}
void MyFrame::WriteSession() {}
void MyFrame::UpdateTitle() { SetTitle("Zarbel - Zarbel"); }
