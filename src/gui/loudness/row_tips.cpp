// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/loudness/row_tips.h"

// The view itself where the toolkit draws rows in it, else its row child (not the
// column titles).
wxWindow* RowTips::RowArea(wxListCtrl* view) {
  const wxWindowList& children = view->GetChildren();
  for (wxWindow* child : children) {
    if (child->GetName() != "wxlistctrlcolumntitles" && child->IsShown()) return child;
  }
  return view;
}

void RowTips::Install(wxListCtrl* view, TipOf tipOf) {
  wxWindow* rows = RowArea(view);
  auto* tips = new RowTips(view, rows, std::move(tipOf));
  rows->Bind(wxEVT_MOTION, [tips](wxMouseEvent& event) {
    tips->Update(event.GetPosition());
    event.Skip();
  });
  rows->Bind(wxEVT_DESTROY, [tips, rows](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == rows) delete tips;
    event.Skip();
  });
}

void RowTips::Update(const wxPoint& point) {
  int flags = 0;
  const long row = view_->HitTest(point, flags);
  // Asked again on every move: a measurement may have arrived since.
  const wxString text = row >= 0 ? tipOf_(row) : wxString();
  if (text == rows_->GetToolTipText()) return;
  if (text.empty()) {
    rows_->UnsetToolTip();
  } else {
    rows_->SetToolTip(text);
  }
}
