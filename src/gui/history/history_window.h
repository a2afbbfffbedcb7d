// SPDX-License-Identifier: GPL-3.0-or-later
// The History window: the days with a record of what played, the plays of the days
// chosen, and their export as CSV or as an M3U8 playlist. GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "history/play_record.h"

class HistoryWindow : public wxDialog {
 public:
  HistoryWindow(wxWindow* parent, std::string folder);

  // Reads the folder's days again; the newest day is chosen.
  void Reload();
  // Chooses the days from `first` to `last` (both listed) and shows their plays.
  void ChooseDays(const std::string& first, const std::string& last);
  // The days chosen: from the earliest to the latest selected day; both empty for none.
  std::pair<std::string, std::string> ChosenRange() const;
  // Writes the plays shown to `path` as CSV or M3U8; false, with the user told, on failure.
  bool ExportTo(const std::string& path, bool m3u8);

  const std::vector<std::string>& Days() const { return days_; }
  const std::vector<history::HistoryRow>& Rows() const { return rows_; }
  wxListCtrl* Plays() const { return plays_; }

 private:
  void ShowChosenDays();
  void OnDaySelected(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);

  std::string folder_;
  std::vector<std::string> days_;  // newest first, as listed
  std::vector<history::HistoryRow> rows_;
  wxListBox* dayList_ = nullptr;
  wxListCtrl* plays_ = nullptr;
};
