// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of the level meters: while something plays it gives each deck's meter and
// the program's a reading from the mixer at most 30 times a second; once nothing plays
// (stopped or paused) it lets the meters fall and stops, so an idle window is not woken.
#pragma once

#include <wx/timer.h>

#include <array>
#include <functional>

#include "rules/controls/side.h"

class LevelMeter;

class MeterClock {
 public:
  // `channelOf(side)`: the engine channel the deck's track is heard on, -1 when none is.
  MeterClock(std::array<LevelMeter*, 2> decks, LevelMeter* program,
             std::function<int(Side)> channelOf);
  ~MeterClock() { timer_.Stop(); }

  // Something may have begun to play: the clock runs until a reading finds nothing.
  void Wake();
  // One reading of every meter; the clock's tick.
  void Read();
  bool Running() const { return timer_.IsRunning(); }

 private:
  std::array<LevelMeter*, 2> decks_;
  LevelMeter* program_;
  std::function<int(Side)> channelOf_;
  wxTimer timer_;
};
