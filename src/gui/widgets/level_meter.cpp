// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/level_meter.h"

#include <wx/dcbuffer.h>

#include <cmath>

#include "gui/widgets/accessible.h"

namespace {

// Dark in any theme, so the bars read the same on a light and on a dark desktop.
const wxColour kTrough(24, 24, 24);
const wxColour kScaleMark(70, 70, 70);
const wxColour kRms(46, 170, 80);
const wxColour kPeak(140, 220, 150);
const wxColour kLoud(230, 190, 40);  // the last 6 dB
const wxColour kHold(245, 245, 245);
const wxColour kClipLit(235, 40, 40);
const wxColour kClipOut(70, 20, 20);

constexpr double kLoudDb = -6.0;
constexpr double kMarksDb[] = {-48, -36, -24, -12, -6};

// Bars, marks and the hold line all go through this one conversion, so equal levels land on the
// same pixel.
int Pixels(double db, int width) {
  return static_cast<int>(std::lround(MeterFraction(db) * width));
}

}  // namespace

LevelMeter::LevelMeter(wxWindow* parent, int id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
  // wxAutoBufferedPaintDC requires this style. The system then does not erase the background, so
  // OnPaint has to cover the whole area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(FromDIP(wxSize(120, 10)));
  SetToolTip(
      "Level in dBFS (-60 to 0): RMS, peak and the peak held; click to put out the "
      "clip light");
  accessible::Name(this, name);
  Bind(wxEVT_PAINT, &LevelMeter::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { PutOutClip(); });
}

// Feeds the reading into shown_, then asks for a repaint only if the picture would differ.
void LevelMeter::Take(double peak, double rms, bool clipped, long nowMs) {
  shown_.Take(peak, rms, clipped, nowMs);
  RepaintIfMoved();
}

void LevelMeter::Silence() {
  shown_.Silence();
  RepaintIfMoved();
}

void LevelMeter::PutOutClip() {
  shown_.PutOutClip();
  RepaintIfMoved();
}

int LevelMeter::BarWidth() const {
  const wxSize size = GetClientSize();
  // The clip light is a square as high as the meter, after a gap.
  return std::max(0, size.x - size.y - FromDIP(3));
}

// The look is held in pixels, not decibels, so a change too small to move a bar costs no repaint.
// A hold of 0 means that no line is drawn.
LevelMeter::Look LevelMeter::LookNow() const {
  const int width = BarWidth();
  Look look;
  look.rms = Pixels(shown_.RmsDb(), width);
  look.peak = Pixels(shown_.PeakDb(), width);
  look.hold = shown_.HoldDb() > kMeterFloorDb ? Pixels(shown_.HoldDb(), width) : 0;
  look.clip = shown_.Clip();
  return look;
}

void LevelMeter::RepaintIfMoved() {
  // painted_ changes only in OnPaint, so several readings before one paint are each compared with
  // what is really on screen.
  if (LookNow() != painted_) Refresh(false);
}

void LevelMeter::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  const int width = BarWidth();
  const int height = size.y;
  // Recorded before drawing, and the drawing uses this copy, so RepaintIfMoved later compares
  // against exactly what was painted.
  painted_ = LookNow();
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (wxWindow* parent = GetParent()) dc.SetBackground(parent->GetBackgroundColour());
  // Fills the gap between bar and clip light with the parent's colour.
  dc.Clear();
  dc.SetBrush(kTrough);
  dc.DrawRectangle(0, 0, width, height);
  const int loud = Pixels(kLoudDb, width);
  // The peak beyond the RMS, then the RMS over it; the last 6 dB in the loud colour.
  dc.SetBrush(kPeak);
  // With loud at 90, a peak of 96 and an RMS of 93, both greens stop at 90 and the loud colour
  // fills 90 to 96. The RMS is not told apart in that last stretch.
  dc.DrawRectangle(0, 0, std::min(painted_.peak, loud), height);
  dc.SetBrush(kRms);
  dc.DrawRectangle(0, 0, std::min(painted_.rms, loud), height);
  if (painted_.peak > loud) {
    dc.SetBrush(kLoud);
    dc.DrawRectangle(loud, 0, painted_.peak - loud, height);
  }
  dc.SetBrush(kScaleMark);
  const int mark = std::max(1, FromDIP(1));
  for (double db : kMarksDb) {
    const int x = Pixels(db, width);
    // Marks show only on the trough beyond the peak, never across the bars.
    if (x >= painted_.peak) dc.DrawRectangle(x, 0, mark, height);
  }
  if (painted_.hold > 0) {
    const int line = std::max(2, FromDIP(2));
    dc.SetBrush(kHold);
    // Keeps the line inside the bar at full level: with a width of 100 and a line of 2, a hold of
    // 100 is drawn at 98.
    dc.DrawRectangle(std::min(painted_.hold, width - line), 0, line, height);
  }
  dc.SetBrush(painted_.clip ? kClipLit : kClipOut);
  // The square's side is the meter's height, the same amount BarWidth sets aside.
  dc.DrawRectangle(size.x - height, 0, height, height);
}
