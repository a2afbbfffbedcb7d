// A playlist's view. It keeps no rows of its own: whenever a row is drawn it asks its
// playlist what the row shows. Adding thousands of entries costs the view nothing per
// row, and a row's text, length and look always follow its entry. GUI thread only.
#pragma once
#include <wx/listctrl.h>

#include <array>
#include <vector>

// How a row looks.
struct RowLook {
  bool active = false;      // its track plays: bold red, with the playing picture
  bool played = false;      // it has played: grey
  bool unplayable = false;  // its file could not be played: dark orange italic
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
  static wxFont FontFor(const RowLook& look);

 private:
  wxString OnGetItemText(long item, long column) const override;
  int OnGetItemImage(long item) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

  const RowSource* m_rows = nullptr;
  // One per look, handed to the toolkit, which does not keep them.
  mutable std::array<wxItemAttr, 5> m_looks;
};
