// SPDX-License-Identifier: GPL-3.0-or-later
// A playlist's view. It keeps no rows of its own: whenever a row is drawn it asks its
// playlist what the row shows. Adding thousands of entries costs the view nothing per
// row, and a row's text, length and look always follow its entry. GUI thread only.
#pragma once
#include <wx/listctrl.h>

#include <array>
#include <vector>

// How a row looks. A row shows its text alone until it is first marked; from then on it
// has a picture and a font of its own.
struct RowLook {
  bool active = false;      // its track plays: bold red, with the playing picture
  bool marked = false;      // marked before: the resting picture
  bool played = false;      // it has played: grey
  bool unplayable = false;  // its file could not be played: dark orange (italic once marked)
};

// What the view asks of its playlist, for rows it has.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual wxString RowText(int row) const = 0;
  virtual wxString RowLength(int row) const = 0;
  virtual RowLook RowLookOf(int row) const = 0;
};

class EntryListView : public wxListCtrl {
 public:
  EntryListView(wxWindow* parent, wxWindowID id, const wxSize& size);
  // Until it is set (and after it is set back to null) every row is empty.
  void SetRows(const RowSource* rows) { m_rows = rows; }

  // `count` rows were put in at `position`: the selected and focused rows from there on
  // move down with their entries.
  void RowsInserted(int position, int count);
  // The rows at `rows` (ascending) were taken out; none of the rest is selected.
  void RowsRemoved(const std::vector<int>& rows);
  // Every row went to a new place: `rank[old] = new`. Selection and focus go with them.
  void RowsReordered(const std::vector<int>& rank);
  // Draws a row again, for a new text, length or look; nothing for a row it lacks.
  void ShowRow(int row);

  // The font a row with this look is drawn in.
  wxFont FontOf(const RowLook& look) const;

 private:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

  const RowSource* m_rows = nullptr;
  // Marked looks: resting, played, unplayable, both. Unmarked ones: the same colours in
  // the view's own font. Handed to the toolkit, which does not keep them.
  mutable wxItemAttr m_active;
  mutable std::array<wxItemAttr, 4> m_marked;
  mutable std::array<wxItemAttr, 4> m_unmarked;
};
