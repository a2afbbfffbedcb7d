// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/waveform_view.h"

#include <wx/dcbuffer.h>

#include <algorithm>

#include "gui/widgets/accessible.h"
#include "rules/loudness/waveform.h"

namespace {

// Dark in any theme, like the level meters.
const wxColour kTrough(24, 24, 24);
const wxColour kAhead(90, 170, 230);
const wxColour kPlayed(60, 85, 105);
const wxColour kCentre(55, 55, 55);
const wxColour kPosition(250, 250, 250);
const wxColour kHandOver(245, 160, 40);
const wxColour kLastSound(230, 70, 70);

}  // namespace

// A full repaint on resize is needed because every column and mark is placed in proportion to the
// width.
WaveformView::WaveformView(wxWindow* parent, int id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
  // The buffered paint DC needs this style; OnPaint covers the whole area itself, so no background
  // is erased first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(FromDIP(wxSize(120, 34)));
  SetToolTip(
      "The whole track: click to play from there. Orange: the hand-over; red: the "
      "last sound");
  accessible::Name(this, name);
  Bind(wxEVT_PAINT, &WaveformView::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &WaveformView::OnClick, this);
}

void WaveformView::ShowTrack(const std::string& path, long lengthMs,
                             std::vector<std::uint8_t> points) {
  path_ = path;
  // A length of 0 stands for unknown: XOf then gives -1, MsAt gives 0 and clicks are ignored.
  lengthMs_ = std::max(0L, lengthMs);
  points_ = std::move(points);
  // The old track's position and marks go with it, so ShowPosition and ShowMarks must be called
  // after ShowTrack.
  positionMs_ = handOverMs_ = lastSoundMs_ = -1;
  Refresh(false);
}

void WaveformView::ShowPoints(std::vector<std::uint8_t> points) {
  points_ = std::move(points);
  Refresh(false);
}

// Compares with the column last painted, not the last position given, so that steps smaller than a
// pixel add up until the line has to move.
void WaveformView::ShowPosition(long ms) {
  positionMs_ = ms;
  // A repaint only when the line moves by a pixel.
  if (XOf(ms) != paintedX_) Refresh(false);
}

void WaveformView::ShowMarks(long handOverMs, long lastSoundMs) {
  if (handOverMs == handOverMs_ && lastSoundMs == lastSoundMs_) return;
  handOverMs_ = handOverMs;
  lastSoundMs_ = lastSoundMs;
  Refresh(false);
}

// In a window 200 wide, x = 50 of a 100000 ms track gives 25000. A point outside is clamped to the
// start or the end. The product is taken in long long because long may have only 32 bits.
long WaveformView::MsAt(int x) const {
  const int width = GetClientSize().x;
  if (width <= 0 || lengthMs_ <= 0) return 0;
  return static_cast<long>(static_cast<long long>(std::clamp(x, 0, width)) * lengthMs_ / width);
}

// The reverse of MsAt: 25000 of 100000 ms at width 200 gives 50. A time past the end is held at
// the right edge, x = width, which is one past the last column; OnPaint moves such a mark back
// into view.
int WaveformView::XOf(long ms) const {
  const int width = GetClientSize().x;
  if (ms < 0 || lengthMs_ <= 0) return -1;
  return static_cast<int>(static_cast<long long>(std::min(ms, lengthMs_)) * width / lengthMs_);
}

void WaveformView::OnClick(wxMouseEvent& event) {
  if (lengthMs_ > 0 && onSeek) onSeek(MsAt(event.GetPosition().x));
}

void WaveformView::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Drawn in the screen's own pixels, so that a scaled desktop shows every column sharp.
  const double scale = std::max(1.0, GetContentScaleFactor());
  // Undoes the content scale, so that one drawing unit is one device pixel; all sizes below go
  // through device().
  dc.SetUserScale(1 / scale, 1 / scale);
  const auto device = [scale](int logical) { return static_cast<int>(logical * scale + 0.5); };
  const wxSize size(device(GetClientSize().x), device(GetClientSize().y));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(kTrough);
  dc.DrawRectangle(0, 0, size.x, size.y);
  const int middle = size.y / 2;
  // Kept in logical pixels, the unit ShowPosition compares in.
  paintedX_ = XOf(positionMs_);
  // Without a position XOf gives -1, and the limit of 0 leaves no column shaded as played.
  const int played = std::max(0, device(paintedX_));
  dc.SetBrush(kCentre);
  dc.DrawRectangle(0, middle, size.x, 1);
  // One column per pixel: the loudest point under it, mirrored about the middle.
  const std::size_t n = points_.size();
  if (n > 0 && size.x > 0) {
    const int half = std::max(1, middle - 1);
    for (int x = 0; x < size.x; ++x) {
      // With 1000 points on 300 columns, column 0 takes points 0 to 2 and column 2 takes 6 to 9.
      // With fewer points than columns, `to` is at least from + 1, so neighbouring columns repeat
      // a point instead of being empty.
      const std::size_t from = static_cast<std::size_t>(x) * n / static_cast<std::size_t>(size.x);
      const std::size_t to = std::max(
          from + 1, static_cast<std::size_t>(x + 1) * n / static_cast<std::size_t>(size.x));
      std::uint8_t top = 0;
      for (std::size_t i = from; i < to && i < n; ++i) top = std::max(top, points_[i]);
      const int h = static_cast<int>(WaveformHeight(top) * half + 0.5);
      if (h <= 0) continue;
      dc.SetBrush(x < played ? kPlayed : kAhead);
      // The column covers h rows on each side of the middle one. At a height of 34, middle is 17
      // and half is 16, so an h of 16 fills rows 1 to 33.
      dc.DrawRectangle(x, middle - h, 1, 2 * h + 1);
    }
  }
  const int line = device(std::max(1, FromDIP(1)));
  const auto mark = [&](long ms, const wxColour& colour, int wide) {
    const int x = XOf(ms);
    if (x < 0) return;
    dc.SetBrush(colour);
    dc.DrawRectangle(std::min(device(x), size.x - wide), 0, wide, size.y);
  };
  // Later marks cover earlier ones: the position comes last to stay visible where they meet.
  mark(lastSoundMs_, kLastSound, line);
  mark(handOverMs_, kHandOver, line);
  mark(positionMs_, kPosition, 2 * line);
}
