// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/playlist.h"

#include <wx/settings.h>

#include <algorithm>
#include <utility>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/loudness/row_tips.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/list_columns.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "rules/playlist/drop_position.h"
#include "rules/playlist/playable_files.h"

namespace {
// The text column is never narrower, so that some of each title shows in a narrow view.
constexpr int kMinTextWidth = 60;
// Left free beside the filled columns, so that they never call for a horizontal scroll bar.
constexpr int kEdgeGap = 2;
}  // namespace

MyPlayList::MyPlayList(MyFrame* frame, EntryListView* view) : m_view(view), m_frame(frame) {
  m_view->SetRows(this);
  m_view->SetDropTarget(this);
  m_view->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    FillTextColumn();
  });
}

MyPlayList::~MyPlayList() {
  // The view is being destroyed with the frame: only the sources are ours to free.
  while (!m_entries.empty()) {
    delete m_entries.back();
    m_entries.pop_back();
  }
}

int MyPlayList::AddFile(const std::string& path) {
  InsertBlock(Count(), {path});
  return 0;
}

int MyPlayList::InsertFile(const std::string& path, int index) {
  InsertFiles({path}, index);
  return 0;
}

int MyPlayList::InsertFileAfterSelection(const std::string& path) {
  InsertFilesAfterSelection({path});
  return 0;
}

void MyPlayList::AddFiles(const std::vector<std::string>& paths) { InsertBlock(Count(), paths); }

// Files added together keep the order they were given in: an album stays an album.
void MyPlayList::InsertFilesAfterSelection(const std::vector<std::string>& paths) {
  InsertBlock(PlaceAfterSelection(), paths);
}

// At the first selected row (index -1), the selection moves down with its row.
void MyPlayList::InsertFiles(const std::vector<std::string>& paths, int index) {
  if (index == -1) {
    const int s = FirstSelected();
    index = s == -1 ? Count() : s;
  }
  InsertBlock(std::clamp(index, 0, Count()), paths);
}

int MyPlayList::PlaceAfterSelection() const {
  const int s = FirstSelected();
  return s == -1 ? Count() : s + 1;
}

void MyPlayList::InsertBlock(int position, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::vector<MySoundSource*> added;
  added.reserve(paths.size());
  for (const std::string& path : paths) {
    added.push_back(
        new MySoundSource(path, 0, m_frame->MidiAsStream(), MySoundSource::Opening::Later));
  }
  m_entries.insert(m_entries.begin() + position, added.begin(), added.end());
  Renumber(position);
  m_view->RowsInserted(position, static_cast<int>(added.size()));
  m_frame->EntriesAdded(added);
}

wxString MyPlayList::RowText(int row) const {
  return row < Count() ? m_frame->RowText(m_entries[row]) : wxString();
}

wxString MyPlayList::RowLength(int row) const {
  return row < Count() ? list_columns::LengthCell(m_entries[row]) : wxString();
}

RowLook MyPlayList::RowLookOf(int row) const {
  if (row >= Count()) return {};
  const MySoundSource* entry = m_entries[row];
  return {entry->rowMark == MySoundSource::RowMark::Playing,
          entry->rowMark != MySoundSource::RowMark::None, m_frame->PlayedThisSession(entry),
          entry->unplayable};
}

void MyPlayList::FillTextColumn() {
  if (m_widthsChosen) return;
  // The room left by the Length column and by a vertical scroll bar, shown or to come.
  const int scrollBar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_view));
  const int room = m_view->GetClientSize().x - m_view->GetColumnWidth(list_columns::kLength) -
                   scrollBar - kEdgeGap;
  const int width = std::max(kMinTextWidth, room);
  if (m_view->GetColumnWidth(list_columns::kText) != width)
    m_view->SetColumnWidth(list_columns::kText, width);
}

ListTotals MyPlayList::Totals() const {
  ListTotals totals;
  for (MySoundSource* source : m_entries) totals.Add(source->Pending() ? 0 : source->GetLength());
  return totals;
}

bool MyPlayList::Holds(const MySoundSource* source) const {
  if (!source) return false;
  const int index = source->listIndex;
  return index >= 0 && index < Count() && m_entries[index] == source;
}

void MyPlayList::RemoveEntries(const std::vector<int>& rows) {
  if (rows.empty()) return;
  // One pass: erasing entries one by one from the top of a long list would move every
  // entry below for each of them.
  std::vector<MySoundSource*> kept, gone;
  kept.reserve(m_entries.size() - std::min(m_entries.size(), rows.size()));
  gone.reserve(rows.size());
  size_t next = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const bool goes = next < rows.size() && static_cast<size_t>(rows[next]) == i;
    (goes ? gone : kept).push_back(m_entries[i]);
    if (goes) ++next;
  }
  m_entries.swap(kept);
  Renumber(rows.front());
  for (MySoundSource* source : gone) {
    m_frame->EntryRemoved(source);
    delete source;  // stops it and frees its audio objects
  }
}

void MyPlayList::MoveEntryUp(int index) {
  if (index <= 0 || index >= Count()) return;
  std::swap(m_entries[index - 1], m_entries[index]);
  m_entries[index - 1]->listIndex = index - 1;
  m_entries[index]->listIndex = index;
}

void MyPlayList::MoveEntryDown(int index) {
  if (index < 0 || index >= Count() - 1) return;
  MoveEntryUp(index + 1);
}

bool MyPlayList::OnDropFiles(wxCoord, wxCoord y, const wxArrayString& files) {
  // The drop comes in the coordinates of the rows' own window, below the column headers;
  // item rectangles are the view's.
  if (wxWindow* rowArea = RowTips::RowArea(m_view); rowArea != m_view)
    y += rowArea->GetPosition().y;
  std::vector<RowSpan> rows;
  const int count = m_view->GetItemCount();
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    wxRect rect;
    m_view->GetItemRect(i, rect);
    rows.push_back({rect.y, rect.height});
  }
  const int at = DropPosition(rows, y);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const wxString& file : files) names.push_back(PathFromWx(file));
  const DroppedItems dropped = SortDropped(names, m_frame->AllowCd());
  {
    LongWork work(m_frame, dropped.tracks.size());
    InsertInOrder(dropped.tracks, at == -1 ? Count() : at, work);
  }
  // Dropped playlist files are appended as the Append command does.
  for (const std::string& playlist : dropped.playlists)
    m_frame->ReadPlaylistFile(playlist, m_frame->Decks().Modes().mixer);
  m_frame->PlaylistsEdited();
  return true;
}

void MyPlayList::InsertInOrder(const std::vector<std::string>& paths, int position,
                               LongWork& work) {
  InSlices(paths, work, [this, &position](const std::vector<std::string>& slice) {
    InsertFiles(slice, position);
    position += static_cast<int>(slice.size());
  });
}

// MoveSelectedTo lives in moving.cpp with the other moving operations.

void MyPlayList::Renumber(int from) {
  for (size_t i = static_cast<size_t>(from); i < m_entries.size(); ++i)
    m_entries[i]->listIndex = static_cast<int>(i);
}

int MyPlayList::FirstSelected() const { return FirstSelectedRow(m_view); }
