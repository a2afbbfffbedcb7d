// One deck's playlist: owns its sound sources in order and keeps its list view
// in step (row i shows entry i; every listIndex equals its position).
// It is also the view's drop target for file lists. GUI thread only.
#pragma once
#include <wx/dnd.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

class MyFrame;
class MySoundSource;

class MyPlayList : public wxFileDropTarget {
 public:
  MyPlayList(MyFrame* frame, wxListCtrl* view);
  ~MyPlayList() override;

  int AddFile(const std::string& path);
  int InsertFile(const std::string& path, int index);
  int InsertFileAfterSelection(const std::string& path);
  MySoundSource* GetSource(int index) const { return m_entries[index]; }
  void RemoveEntry(int index, bool destroy);
  void MoveEntryUp(int index);
  void MoveEntryDown(int index);
  void MoveSelectedTo(wxListCtrl* targetView, MyPlayList* target);
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

  int Count() const { return static_cast<int>(m_entries.size()); }
  wxListCtrl* View() const { return m_view; }

 private:
  friend class MyFrame;
  void InsertAt(int position, MySoundSource* source);
  void Renumber();

  std::vector<MySoundSource*> m_entries;
  wxListCtrl* m_view;
  MyFrame* m_frame;
};
