// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/playlist/list_columns.h"

#include <wx/config.h>

#include <algorithm>

#include "audio/sound_source.h"
#include "rules/playlist/list_totals.h"

namespace list_columns {

namespace {
// A stored width outside this range is not one the user could have dragged to.
constexpr long kMinWidth = 8;
constexpr long kMaxWidth = 10000;
// Room the toolkit's cell needs around its text.
constexpr int kCellPadding = 16;
}  // namespace

void AddColumns(wxListCtrl* view) {
  view->InsertColumn(kText, "Title", wxLIST_FORMAT_LEFT, -1);
  view->InsertColumn(kLength, "Length", wxLIST_FORMAT_RIGHT, -1);
  // Measured in the view's own font; the wider of the sample and the header decides, so neither is
  // cut.
  const int wanted = std::max(view->GetTextExtent("10:00:00").x, view->GetTextExtent("Length").x);
  view->SetColumnWidth(kLength, wanted + kCellPadding);
}

wxString LengthCell(MySoundSource* source) {
  // Tested before the length is asked for, which is not known until the file has been opened.
  if (source->Pending()) return "-";
  return wxString::FromUTF8(LengthText(source->GetLength()));
}

bool ReadWidths(wxConfigBase* config, const wxString& prefix, wxListCtrl* view) {
  // The default -1 lies below kMinWidth, so a missing width fails the same test as a bad one.
  const long text = config->Read(prefix + "titlewidth", -1L);
  const long length = config->Read(prefix + "lengthwidth", -1L);
  const auto usable = [](long w) { return w >= kMinWidth && w <= kMaxWidth; };
  // Both are judged before either is set: a stored 300 and 5 change neither column.
  if (!usable(text) || !usable(length)) return false;
  view->SetColumnWidth(kText, static_cast<int>(text));
  view->SetColumnWidth(kLength, static_cast<int>(length));
  return true;
}

void WriteWidths(wxConfigBase* config, const wxString& prefix, const wxListCtrl* view) {
  // The prefix is joined without a separator, "/MainFrame/left" giving
  // "/MainFrame/lefttitlewidth"; ReadWidths builds the same keys.
  config->Write(prefix + "titlewidth", static_cast<long>(view->GetColumnWidth(kText)));
  config->Write(prefix + "lengthwidth", static_cast<long>(view->GetColumnWidth(kLength)));
}

}  // namespace list_columns
