// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/time_readout.h"

#include <algorithm>

#include "gui/widgets/accessible.h"

TimeReadout::TimeReadout(wxWindow* parent, int id, const wxString& label, long align)
    : CachedAttributes(parent, id, label, wxDefaultPosition, wxDefaultSize,
                       align | wxST_NO_AUTORESIZE) {
  // The size the label asks for its first text, with whatever the toolkit adds around it.
  const wxSize best = GetBestSize();
  SetMinSize(best);
  SetSize(best);
  baseWidth_ = best.x;
  extra_ = std::max(0, best.x - GetTextExtent(label).x);
  accessible::ShowAsLabel(this, label);
}

void TimeReadout::SetLabel(const wxString& label) {
  // The toolkit's label repaints on every call, even with the text it shows; ticks come
  // ten a second and the time changes once.
  if (label == GetLabel()) return;
  CachedAttributes::SetLabel(label);
  accessible::ShowAsLabel(this, label);
}

bool TimeReadout::FitTo(const wxString& longest) {
  wxString widest;
  int digitWidth = 0;
  wxChar widestDigit = '0';
  for (wxChar digit = '0'; digit <= '9'; ++digit) {
    const int w = GetTextExtent(wxString(digit)).x;
    if (w > digitWidth) {
      digitWidth = w;
      widestDigit = digit;
    }
  }
  // If 8 is the widest digit, "00:00" is measured as "88:88"; other characters stay as they are.
  for (wxChar c : longest) widest += wxIsdigit(c) ? widestDigit : c;
  const int width = std::max(baseWidth_, GetTextExtent(widest).x + extra_);
  if (width == GetMinSize().x) return false;
  SetMinSize(wxSize(width, GetMinSize().y));
  return true;
}
