// SPDX-License-Identifier: GPL-3.0-or-later
// What the decks need from outside and what they report back, as small interfaces: the
// window implements them over its timers, list views and controls; tests implement them
// over a virtual clock and plain lists. No toolkit.
#pragma once

#include <string>

#include "decks/play_report.h"
#include "rules/controls/side.h"
#include "rules/mix/run_out.h"
#include "rules/mix/time_format.h"

class MySoundSource;
namespace analysis {
struct Loudness;
}

// Runs each deck's ticks: one tick per arming, delivered as AutoMix::Tick(side).
class TickClock {
 public:
  virtual ~TickClock() = default;
  // The deck's next tick in `ms`, replacing one armed before.
  virtual void Arm(Side side, int ms) = 0;
  virtual void Disarm(Side side) = 0;
  // A tick is armed and has not fired yet.
  virtual bool Armed(Side side) const = 0;
};

// What the watchdog reads besides the decks: a steady clock and the sound output.
class MixWatch {
 public:
  virtual ~MixWatch() = default;
  // Milliseconds of a clock that only goes forward.
  virtual long NowMs() const = 0;
  // The sound output stopped: nothing that plays moves on until it is back.
  virtual bool OutputStopped() const = 0;
};

// Both playlists as the decks see them: rows of entries and the list views' selection.
class DeckPlaylists {
 public:
  virtual ~DeckPlaylists() = default;
  virtual int Count(Side side) const = 0;
  virtual MySoundSource* At(Side side, int row) const = 0;
  // The first selected row; -1 for none.
  virtual int FirstSelected(Side side) const = 0;
  // Whether the side's playlist holds the entry (at its listIndex).
  virtual bool Holds(Side side, const MySoundSource* track) const = 0;
  // An entry still being probed in the background is opened now, before it plays.
  virtual void Settle(MySoundSource* track) = 0;
};

// The loudness measurements known so far.
class LoudnessLookup {
 public:
  virtual ~LoudnessLookup() = default;
  // Null while the track is not measured, and when its measurement failed.
  virtual const analysis::Loudness* Measured(const std::string& path) const = 0;
  // The track is about to start, or next in line: it is measured before any other. Its
  // measurement is reported to AutoMix::LevelArrived, as every other.
  virtual void MeasureFirst(const std::string& path) const = 0;
};

// What the decks show: their buttons, read-outs, pictures, rows and the crossfader.
class DeckView {
 public:
  virtual ~DeckView() = default;
  // A deck started a track, or stopped (its Play button shows it).
  virtual void PlayShown(Side side, bool playing) = 0;
  // The deck's read-outs start over for `track` (length, 0:00); null empties them.
  virtual void TrackShown(Side side, MySoundSource* track) = 0;
  // A tick's read-outs of a playing deck.
  virtual void Readout(Side side, const TickReadout& readout) = 0;
  // A fade picture: the running one while its fade runs, else the resting one.
  virtual void FadeShown(Side side, bool fadeIn, int type, bool running) = 0;
  // A playlist row takes or loses the playing look.
  virtual void RowMarked(Side list, int row, bool playing) = 0;
  // The crossfader was moved to `value` by the decks (a preset, a hand-over).
  virtual void CrossfaderMoved(int value) = 0;
  // A deck ticked (the window puts emptied fade-length fields back then).
  virtual void Ticked(Side side) = 0;
  // What desktop control shows may have changed (a start, a stop, a pause, a tick).
  virtual void DesktopChanged() = 0;
  // A pause began or ended: the decks that play show that they are held, or play again.
  virtual void PauseShown(bool paused) = 0;
  // The time to the next hand-over and when the playlists run out, counted from now.
  virtual void RunOutShown(const RunOut& runOut) = 0;
  // A row's entry was found unplayable (its file gone or not decodable), or playable again.
  virtual void RowUnplayable(Side /*list*/, int /*row*/, bool /*unplayable*/) {}
};

// What happened, for the record: each play's start and end.
class PlayReports {
 public:
  virtual ~PlayReports() = default;
  // A play began, and later ended: once each per play, in that order; its level may be
  // set in between.
  virtual void PlayStarted(const PlayStart&) {}
  virtual void PlayLevelSet(const PlayLevel&) {}
  virtual void PlayEnded(const PlayEnd&) {}
};

// Both, as the window and the tests implement them.
class DeckEvents : public DeckView, public PlayReports {};
