// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's overview of its whole track, drawn by us from the measurement's points: the
// played part shaded, the position as a line, the hand-over point and the last sound
// marked. A click asks for the place under it (onSeek); the view moves nothing itself.
#pragma once

#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WaveformView : public wxWindow {
 public:
  WaveformView(wxWindow* parent, int id, const wxString& name);

  // The track shown (its path, to know it when its measurement arrives), its length and
  // its points (none until it is measured).
  void ShowTrack(const std::string& path, long lengthMs, std::vector<std::uint8_t> points);
  void ShowPoints(std::vector<std::uint8_t> points);
  const std::string& Path() const { return path_; }
  // Where it plays, the hand-over point and the last sound, in ms; -1 for none.
  void ShowPosition(long ms);
  void ShowMarks(long handOverMs, long lastSoundMs);

  // The place clicked, in ms of the track.
  std::function<void(long ms)> onSeek;

  const std::vector<std::uint8_t>& Points() const { return points_; }
  long PositionMs() const { return positionMs_; }
  // The track's ms under a point of the window, and the point where a ms is drawn.
  long MsAt(int x) const;
  int XOf(long ms) const;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnClick(wxMouseEvent& event);

  std::string path_;
  long lengthMs_ = 0;
  std::vector<std::uint8_t> points_;
  long positionMs_ = -1, handOverMs_ = -1, lastSoundMs_ = -1;
  int paintedX_ = -1;  // where the position was drawn last
};
