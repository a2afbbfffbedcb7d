// SPDX-License-Identifier: GPL-3.0-or-later
// One deck's playlist: owns its sound sources in order and keeps its list view
// in step (row i shows entry i; every listIndex equals its position). The view asks it
// what each row shows.
// It is also the view's drop target for file lists. GUI thread only.
#pragma once
#include <wx/dnd.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "gui/playlist/entry_list_view.h"
#include "rules/playlist/list_totals.h"

class LongWork;
class MyFrame;
class MySoundSource;

class MyPlayList : public wxFileDropTarget, public RowSource {
 public:
  // Registers itself as the view's drop target; the view owns it from then on.
  MyPlayList(MyFrame* frame, EntryListView* view);
  // Deletes the sound sources, last to first.
  ~MyPlayList() override;

  // Each returns 0. The file is opened in the background (the frame's EntryProbes); an
  // entry stays even when it does not open.
  int AddFile(const std::string& path);
  // index -1: at the first selected row, or appended when none is selected.
  int InsertFile(const std::string& path, int index);
  // Directly after the first selected row; appended when none is selected or it is the last.
  int InsertFileAfterSelection(const std::string& path);
  // The same for many files at once, in the order given, with one pass over the rows:
  // far cheaper for thousands of files.
  void AddFiles(const std::vector<std::string>& paths);
  void InsertFiles(const std::vector<std::string>& paths, int index);
  void InsertFilesAfterSelection(const std::vector<std::string>& paths);
  // Where InsertFileAfterSelection puts a file: after the first selected row, else the end.
  int PlaceAfterSelection() const;
  // The files in the order given from `position` on, a slice at a time with a step of
  // `work` after each.
  void InsertInOrder(const std::vector<std::string>& paths, int position, LongWork& work);
  MySoundSource* GetSource(int index) const { return m_entries[index]; }
  // Takes the entries at `rows` (ascending) out of the playlist, not out of the view, and
  // deletes their sources; the rest are renumbered once.
  void RemoveEntries(const std::vector<int>& rows);
  // Exchange an entry with its neighbour (not in the view); nothing at either end.
  void MoveEntryUp(int index);
  void MoveEntryDown(int index);
  void MoveSelectedTo(MyPlayList* target);
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

  int Count() const { return static_cast<int>(m_entries.size()); }
  // Whether this playlist holds the source (at its listIndex).
  bool Holds(const MySoundSource* source) const;
  EntryListView* View() const { return m_view; }
  // What the view shows of the entry at `row`.
  wxString RowText(int row) const override;
  wxString RowLength(int row) const override;
  RowLook RowLookOf(int row) const override;
  // The user sized the columns (by dragging, or in a stored session): the text column no
  // longer follows the view's width, and the widths are stored.
  void SetWidthsChosen(bool chosen) { m_widthsChosen = chosen; }
  bool WidthsChosen() const { return m_widthsChosen; }
  // Until the user sets the widths, the text column takes the room the Length column
  // leaves, so that the lengths stay in view at its right edge; a longer text is drawn
  // shortened with "...".
  void FillTextColumn();
  // The count of entries and the sum of their known lengths.
  ListTotals Totals() const;

 private:
  friend class MyFrame;
  // New entries for the paths, in this order, from `position` on.
  void InsertBlock(int position, const std::vector<std::string>& paths);
  // listIndex = position for every entry from `from` on.
  void Renumber(int from = 0);
  int FirstSelected() const;

  std::vector<MySoundSource*> m_entries;
  EntryListView* m_view;
  MyFrame* m_frame;
  bool m_widthsChosen = false;
};
