// SPDX-License-Identifier: GPL-3.0-or-later
// A level meter drawn by us: a bar of the RMS with the peak beyond it and the peak hold
// as a line, on a scale of -60..0 dBFS, and a clip light at its end that a click puts
// out. It draws what it is given (Take, Silence); it runs no clock of its own.
#pragma once

#include <wx/window.h>

#include "rules/audio/meter_ballistics.h"

class LevelMeter : public wxWindow {
 public:
  LevelMeter(wxWindow* parent, int id, const wxString& name);

  // A reading at `nowMs`; repaints only when what it shows moves.
  void Take(double peak, double rms, bool clipped, long nowMs);
  void Silence();
  void PutOutClip();
  const MeterBallistics& Shown() const { return shown_; }

 private:
  void OnPaint(wxPaintEvent& event);
  // What the bars' pixels are: a repaint is asked for only when one of them changes.
  struct Look {
    int rms = 0, peak = 0, hold = 0;
    bool clip = false;
    bool operator!=(const Look& o) const {
      return rms != o.rms || peak != o.peak || hold != o.hold || clip != o.clip;
    }
  };
  Look LookNow() const;
  int BarWidth() const;
  void RepaintIfMoved();

  MeterBallistics shown_;
  Look painted_;
};
