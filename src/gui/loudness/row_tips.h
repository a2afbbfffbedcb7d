// SPDX-License-Identifier: GPL-3.0-or-later
// Per-row tooltips for a list view: the text of the row under the mouse, asked for
// each time the mouse moves onto another row. GUI thread only.
#pragma once
#include <wx/listctrl.h>

#include <functional>

class RowTips {
 public:
  using TipOf = std::function<wxString(long row)>;
  // Lives as long as the view's row area: deleted when that is destroyed.
  static void Install(wxListCtrl* view, TipOf tipOf);

  // The window of a list view that holds its rows and gets their mouse events.
  static wxWindow* RowArea(wxListCtrl* view);
  // The tooltip for the mouse at `point` on the row area.
  void Update(const wxPoint& point);

 private:
  RowTips(wxListCtrl* view, wxWindow* rows, TipOf tipOf)
      : view_(view), rows_(rows), tipOf_(std::move(tipOf)) {}

  wxListCtrl* view_;
  wxWindow* rows_;
  TipOf tipOf_;
};
