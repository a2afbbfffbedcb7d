// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/history_window.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/gdicmn.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <system_error>

#include "gui/playlist/path_text.h"
#include "gui/widgets/accessible.h"
#include "history/history_export.h"
#include "history/history_files.h"
#include "rules/playlist/atomic_file.h"

namespace {

// One handler is bound to the id range from kExportCsv to kExportM3u8, so the two must stay
// adjacent and in this order.
enum { kExportCsv = wxID_HIGHEST + 1, kExportM3u8 };

// FromUTF8 gives an empty string for bytes that are not valid UTF-8. They are then read as ISO
// 8859-1, where each byte stands for a character, so the text still shows: the lone byte E9
// becomes é.
wxString Text(const std::string& bytes) {
  const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
  return utf8.empty() ? wxString(bytes.data(), wxConvISO8859_1, bytes.size()) : utf8;
}

// "2026-12-17T21:04:05+01:00" shown as "2026-12-17 21:04:05".
wxString TimeText(const std::string& iso) {
  std::string shown = iso.substr(0, 19);
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  return Text(shown);
}

struct ColumnSpec {
  const char* title;
  int width;
};

// ShowChosenDays fills the cells by number, 0 for Start up to 6 for Path, so a change of order
// here needs the same change there. The widths add up to 1040 before scaling.
constexpr ColumnSpec kColumns[] = {{"Start", 150}, {"Deck", 50},   {"Started", 110}, {"Ended", 150},
                                   {"Heard", 60},  {"Track", 220}, {"Path", 300}};

}  // namespace

HistoryWindow::HistoryWindow(wxWindow* parent, std::string folder)
    : wxDialog(parent, wxID_ANY, "History", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      folder_(std::move(folder)) {
  dayList_ =
      new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(120, 300), 0, nullptr, wxLB_EXTENDED);
  // Wide enough for every column at its first width (the path included), but never
  // wider than nine tenths of the screen; the dialog can be resized beyond that.
  int columnsWidth = 0;
  for (const ColumnSpec& column : kColumns) columnsWidth += FromDIP(column.width);
  const int screenWidth = wxGetDisplaySize().GetWidth();
  // On a display without scaling this wants 1040 + 24 = 1064 pixels: a screen 1920 wide allows
  // 1728, so 1064 stands, while one 1024 wide cuts it to 921.
  const int listWidth = std::min(columnsWidth + FromDIP(24), screenWidth * 9 / 10);
  plays_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(listWidth, FromDIP(300)),
                          wxLC_REPORT);
  for (const ColumnSpec& column : kColumns) {
    plays_->AppendColumn(column.title, wxLIST_FORMAT_LEFT, FromDIP(column.width));
  }

  auto* days = new wxBoxSizer(wxVERTICAL);
  days->Add(new wxStaticText(this, wxID_ANY, "Days"), 0, wxBOTTOM, 4);
  days->Add(dayList_, 1, wxEXPAND);
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(days, 0, wxEXPAND | wxRIGHT, 8);
  lists->Add(plays_, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kExportCsv, "Export CSV..."), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, kExportM3u8, "Export M3U8..."), 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(lists, 1, wxEXPAND | wxALL, 8);
  all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(all);
  SetEscapeId(wxID_CANCEL);
  accessible::Name(dayList_, "Days");
  accessible::Name(plays_, "Plays");

  dayList_->Bind(wxEVT_LISTBOX, &HistoryWindow::OnDaySelected, this);
  Bind(wxEVT_BUTTON, &HistoryWindow::OnExport, this, kExportCsv, kExportM3u8);
  // Comes last: it fills both lists and looks up the export buttons by id, so they must all exist.
  Reload();
}

// Position i in the list box is days_[i], which ChooseDays and ChosenRange rely on, so both are
// rebuilt together. Selecting from code sends no event, hence the direct call of ShowChosenDays.
void HistoryWindow::Reload() {
  days_ = history::HistoryDays(folder_);
  std::reverse(days_.begin(), days_.end());
  dayList_->Clear();
  for (const std::string& day : days_) dayList_->Append(Text(day));
  if (!days_.empty()) dayList_->SetSelection(0);
  ShowChosenDays();
}

void HistoryWindow::ChooseDays(const std::string& first, const std::string& last) {
  dayList_->DeselectAll();
  for (std::size_t i = 0; i < days_.size(); ++i) {
    // Compared as text, so the day names must sort in date order. With no day in the range nothing
    // stays selected and the plays are emptied.
    if (days_[i] >= first && days_[i] <= last) dayList_->SetSelection(static_cast<int>(i));
  }
  ShowChosenDays();
}

std::pair<std::string, std::string> HistoryWindow::ChosenRange() const {
  wxArrayInt chosen;
  dayList_->GetSelections(chosen);
  if (chosen.empty()) return {};
  // Gaps are closed: with only 2026-12-15 and 2026-12-17 selected, the range also takes in
  // 2026-12-16. Taking the minimum and maximum makes the result independent of the order of the
  // selections.
  std::string first = days_[chosen[0]];
  std::string last = first;
  for (int i : chosen) {
    first = std::min(first, days_[i]);
    last = std::max(last, days_[i]);
  }
  return {first, last};
}

void HistoryWindow::ShowChosenDays() {
  const auto [first, last] = ChosenRange();
  rows_ = first.empty() ? std::vector<history::HistoryRow>()
                        : history::ReadHistoryRange(first, last, folder_);
  plays_->Freeze();
  plays_->DeleteAllItems();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const history::HistoryRow& row = rows_[i];
    const std::string& artist = row[history::kArtist];
    const std::string& title = row[history::kTitle];
    // When one of the two is missing, joining them gives the other alone, without a dangling dash.
    const std::string track =
        artist.empty() || title.empty() ? artist + title : artist + " - " + title;
    const long at = plays_->InsertItem(static_cast<long>(i), TimeText(row[history::kStart]));
    plays_->SetItem(at, 1, Text(row[history::kDeck]));
    plays_->SetItem(at, 2, Text(row[history::kStarted]));
    plays_->SetItem(at, 3, Text(row[history::kEnded]));
    plays_->SetItem(at, 4, Text(row[history::kHeard]));
    plays_->SetItem(at, 5, Text(track));
    plays_->SetItem(at, 6, PathToDisplay(row[history::kPath]));
  }
  plays_->Thaw();
  if (!rows_.empty()) plays_->EnsureVisible(static_cast<long>(rows_.size()) - 1);  // the latest
  // With no rows the exports are off, so the buttons cannot reach OnExport without a chosen day to
  // name the file by.
  FindWindow(kExportCsv)->Enable(!rows_.empty());
  FindWindow(kExportM3u8)->Enable(!rows_.empty());
}

void HistoryWindow::OnDaySelected(wxCommandEvent&) { ShowChosenDays(); }

bool HistoryWindow::ExportTo(const std::string& path, bool m3u8) {
  try {
    // Writes rows_ as last read, so the file matches the plays on show even if the history has
    // grown since. Exceptions other than system_error go on to the caller.
    ReplaceFileContents(path, m3u8 ? history::ExportM3u8(rows_) : history::ExportCsv(rows_));
    return true;
  } catch (const std::system_error& e) {
    wxMessageBox(wxString::Format("The history could not be written to \"%s\": %s",
                                  PathToDisplay(path), Text(e.code().message())),
                 "Zarbel", wxOK | wxICON_ERROR, this);
    return false;
  }
}

void HistoryWindow::OnExport(wxCommandEvent& event) {
  const bool m3u8 = event.GetId() == kExportM3u8;
  const auto [first, last] = ChosenRange();
  // One day gives history-2026-12-17.csv, a longer range history-2026-12-15-to-2026-12-17.csv.
  const std::string name = "history-" + first + (last == first ? std::string() : "-to-" + last) +
                           (m3u8 ? ".m3u8" : ".csv");
  wxFileDialog dialog(this, m3u8 ? "Export as M3U8 playlist" : "Export as CSV", wxEmptyString,
                      Text(name),
                      m3u8 ? "M3U8 playlists (*.m3u8)|*.m3u8" : "CSV files (*.csv)|*.csv",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return;
  ExportTo(PathFromWx(dialog.GetPath()), m3u8);
}
