/*
 * Keeps the entries, each source's listIndex and the view's rows in the same order. The adding
 * methods all end in InsertNew and InsertAt, which update all three and widen the column.
 * RemoveEntry and the two moves change only entries and indexes, so their caller must change the
 * view's rows to match.
 */
#include "playlist/playlist.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <utility>

#include "app/frame.h"
#include "audio/sound_source.h"
#include "playlist/drop_position.h"
#include "playlist/long_work.h"
#include "playlist/path_text.h"

MyPlayList::MyPlayList(MyFrame* frame, wxListCtrl* view) : m_view(view), m_frame(frame) {
  // The view takes ownership of its drop target, so this object is deleted along with the view and
  // nobody else may delete it.
  m_view->SetDropTarget(this);
}

MyPlayList::~MyPlayList() {
  // The view is being destroyed with the frame: only the sources are ours to free.
  while (!m_entries.empty()) {
    delete m_entries.back();
    m_entries.pop_back();
  }
}

int MyPlayList::AddFile(const std::string& path) {
  InsertNew(Count(), path);
  return 0;
}

int MyPlayList::InsertFile(const std::string& path, int index) {
  // An index of -1 stands for the first selected row, or for the end when nothing is selected.
  if (index == -1) index = FirstSelected();
  if (index == -1) return AddFile(path);
  // Other positions are forced into 0..Count(): with 4 entries, 9 becomes 4 and appends.
  InsertNew(std::clamp(index, 0, Count()), path);
  return 0;
}

int MyPlayList::InsertFileAfterSelection(const std::string& path) {
  const int s = FirstSelected();
  if (s == -1 || s == Count() - 1) return AddFile(path);
  // Only the first selected row matters: with rows 1 and 3 selected the file goes to row 2.
  InsertNew(s + 1, path);
  return 0;
}

void MyPlayList::InsertNew(int position, const std::string& path) {
  auto* source = new MySoundSource(path, position, m_frame->MidiAsStream());
  InsertAt(position, source);
  // Comes last, when the source already has its index and its row.
  m_frame->MeasureEntry(source);
}

void MyPlayList::InsertAt(int position, MySoundSource* source) {
  m_entries.insert(m_entries.begin() + position, source);
  // Entries before the position keep their index; the new one and all behind it get theirs here.
  Renumber(position);
  m_view->InsertItem(position, m_frame->RowText(source));
  // Only the new row can need more room; re-measuring every row on each insert would
  // make adding n files cost n * n.
  WidenColumnFor(position, m_view->GetFont());
}

void MyPlayList::WidenColumnFor(int row, const wxFont& font) {
  wxClientDC dc(m_view);
  dc.SetFont(font);
  int imageWidth = 0, imageHeight = 0;
  if (wxImageList* images = m_view->GetImageList(wxIMAGE_LIST_SMALL))
    images->GetSize(0, imageWidth, imageHeight);
  // Text 200 wide with a 16 pixel image asks for 256. The column is only ever widened here, never
  // narrowed.
  const int wanted = dc.GetTextExtent(m_view->GetItemText(row)).x + imageWidth + 40;
  if (m_view->GetColumnWidth(0) < wanted) m_view->SetColumnWidth(0, wanted);
}

bool MyPlayList::Holds(const MySoundSource* source) const {
  if (!source) return false;
  // Looks at one slot instead of searching the list. It reads the source itself, so the pointer
  // must not be to a deleted one.
  const int index = source->listIndex;
  return index >= 0 && index < Count() && m_entries[index] == source;
}

void MyPlayList::RemoveEntry(int index, bool destroy) {
  MySoundSource* source = m_entries[index];
  m_entries.erase(m_entries.begin() + index);
  Renumber(index);
  // With `destroy` false the source lives on and the caller becomes responsible for it.
  if (destroy) delete source;  // stops it and frees its audio objects
}

void MyPlayList::MoveEntryUp(int index) {
  if (index <= 0 || index >= Count()) return;
  std::swap(m_entries[index - 1], m_entries[index]);
  m_entries[index - 1]->listIndex = index - 1;
  m_entries[index]->listIndex = index;
}

void MyPlayList::MoveEntryDown(int index) {
  if (index < 0 || index >= Count() - 1) return;
  // Moving an entry down is moving its successor up: for index 2, entries 2 and 3 change places.
  MoveEntryUp(index + 1);
}

bool MyPlayList::OnDropFiles(wxCoord, wxCoord y, const wxArrayString& files) {
  std::vector<RowSpan> rows;
  const int count = m_view->GetItemCount();
  rows.reserve(count);
  // The row rectangles are taken before anything is inserted, since new rows would shift them.
  for (int i = 0; i < count; ++i) {
    wxRect rect;
    m_view->GetItemRect(i, rect);
    rows.push_back({rect.y, rect.height});
  }
  const int position = DropPosition(rows, y);
  {
    LongWork work(m_frame, files.size());
    for (const wxString& file : files) {
      InsertFile(PathFromWx(file), position);
      work.Step();
    }
  }
  m_frame->PlaylistsEdited();
  return true;
}

// MoveSelectedTo lives in moving.cpp with the other moving operations.

void MyPlayList::Renumber(int from) {
  for (size_t i = static_cast<size_t>(from); i < m_entries.size(); ++i)
    m_entries[i]->listIndex = static_cast<int>(i);
}

int MyPlayList::FirstSelected() const {
  return static_cast<int>(m_view->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}
