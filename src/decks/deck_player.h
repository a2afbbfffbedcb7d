// SPDX-License-Identifier: GPL-3.0-or-later
// One deck's player: the track it plays, its ticks and read-outs, its fades and volume,
// and the reports of its plays. It reads the modes and the crossfader the mix sets and
// never calls the mix: the mix asks it where it stands (Over, HandoverOf) and tells it
// what to do. No toolkit. (The window's controls of a deck are gui/frame/deck.h.)
#pragma once

#include <string>

#include "decks/deck_settings.h"
#include "decks/mix_points.h"
#include "decks/play_report.h"
#include "rules/loudness/loudness_rules.h"
#include "rules/mix/handover.h"
#include "rules/mix/time_format.h"

class MySoundSource;

class DeckPlayer {
 public:
  DeckPlayer(Side side, const DeckWiring& wiring, const MixSettings& settings,
             const MixPoints& points)
      : side_(side), wiring_(wiring), settings_(settings), points_(points) {}
  DeckPlayer(const DeckPlayer&) = delete;
  DeckPlayer& operator=(const DeckPlayer&) = delete;

  // ---- what it holds ----
  // The track the deck started and still owns (playing, or ended and not ticked yet).
  MySoundSource* Voice() const { return voice_; }
  // The deck's own track plays.
  bool Plays() const;
  // The row the deck's next track follows: its track, or the one after a removed one.
  MySoundSource* Current() const { return current_; }
  void SetCurrent(MySoundSource* track) {
    current_ = track;
    currentIsNext_ = false;
  }
  // The current track went from its playlist: `successor`, the row after it that stays,
  // is itself the deck's next track (null for none).
  void CurrentGoes(MySoundSource* successor) {
    current_ = successor;
    currentIsNext_ = successor != nullptr;
  }
  // Current() is the next track itself rather than the row the next one follows.
  bool CurrentIsNext() const { return currentIsNext_; }
  DeckFade& Fade(bool fadeIn) { return fadeIn ? fadeIn_ : fadeOut_; }
  const DeckFade& Fade(bool fadeIn) const { return fadeIn ? fadeIn_ : fadeOut_; }
  int Volume() const { return volume_; }
  // The deck's slider moved: its track follows.
  void SetVolume(int value);
  // The deck's part in a hand-over (the mix sets it).
  const Handover& HandoverOf() const { return handover_; }
  Handover& HandoverOf() { return handover_; }
  // The count of starts (on either deck) when this deck last started.
  unsigned long StartedAt() const { return startedAt_; }
  // The deck ticks: from a start until it stops.
  bool Ticks() const { return ticking_; }
  // Started without its measurement: the level comes later.
  bool AwaitsLevel() const { return awaitsLevel_; }
  // Where its play began.
  long StartMs() const { return startMs_; }

  // ---- transport ----
  // Takes `track` as its own and starts its read-outs (halting it first unless it already
  // plays from a queue).
  void Load(MySoundSource* track, bool halt);
  // The play begins as planned, with its report.
  void ReportStart(StartedBy how, const analysis::StartPlan& plan);
  // The level plan's wait for a measurement.
  void SetAwaitsLevel(bool awaits) { awaitsLevel_ = awaits; }
  // Its level was set after the start, `glided` when it was heard before the new gain.
  void LevelSet(float gain, bool glided);
  // The track sounds: the deck shows it and counts the start as `count`.
  void Began(unsigned long count);
  // Reports the end of the deck's play, once.
  void ReportEnd(EndedBy how, const std::string& reason = {});
  // Stops its track and shows the deck at rest; the track it stopped (null for none).
  MySoundSource* Halt(EndedBy how, const std::string& reason = {});
  // Its track ended and goes from the playlist before the deck ticked again.
  void Forget();
  // The track has stopped by itself, or its music is over at its mix point.
  bool Over();

  // ---- ticks ----
  void StartTicks();
  void StopTicks();
  void ArmTick(int ms);
  int TickDelay() const { return tickDelay_; }
  // A tick that finds the deck ticking with a track; otherwise it ends the ticks.
  bool TickBegins();
  // Whatever a tick did, a deck that still ticks has its next one armed.
  void KeepTicking();
  // Ticks soon when the next one is further off than a fast tick.
  void Hurry();
  // The next tick at t, with `toMixMs` to the mix point, landing on `dueMs` (the other
  // deck's early start, 0 for none) and on the end of a hand-over's fade-out.
  void PlanNextTick(long t, long toMixMs, long otherFadeInMs, long dueMs);
  void ShowReadout(const TickReadout& readout);

  // ---- fades and volume ----
  // The deck's fades apply: automatic crossfade is on, or it takes part in a hand-over.
  bool FadesRun() const;
  // The deck's fade-out as it runs now: a hand-over's, the one over its outro, or its own.
  FadeSetting FadeOutOf() const;
  // What the deck's two fades do at t ms with r ms remaining.
  FadeStepResult Fades(long t, long r) const;
  // One tick's fade-in then fade-out for the deck's track at t ms with r ms remaining.
  void FadeStep(long t, long r);
  // Sets the track's volume from the slider, the crossfader and its fades.
  void ApplyVolume();
  void ShowFade(bool fadeIn, bool resting);
  // Both fade types back to none, with their pictures.
  void ResetFadeTypes();
  // The playing look on whichever playlist holds the track.
  void MarkTrack(MySoundSource* track, bool playing);

 private:
  Side Other() const { return side_ == kLeft ? kRight : kLeft; }

  const Side side_;
  const DeckWiring& wiring_;
  const MixSettings& settings_;
  const MixPoints& points_;
  MySoundSource* voice_ = nullptr;    // what this deck started; only it is stopped here
  MySoundSource* current_ = nullptr;  // the row the next track follows; may sit elsewhere
  bool currentIsNext_ = false;        // current_ took a removed row's place
  Handover handover_;
  unsigned long startedAt_ = 0;
  DeckFade fadeIn_, fadeOut_;
  int volume_ = 255;
  bool ticking_ = false;
  int tickDelay_ = 0;      // the delay last armed
  bool reported_ = false;  // its play's start was reported and its end not yet
  long startMs_ = 0;
  bool awaitsLevel_ = false;
};
