// SPDX-License-Identifier: GPL-3.0-or-later
// The mix of the two decks: what follows a track's end (the next one, on whichever deck),
// the automatic crossfade's early start and hand-over, "fade now", the queue of a
// hand-over without fades, the watchdog's step, the stop-after mark and the pause; and the
// commands the window gives the decks. It owns both decks and tells them what to do; they
// tell it nothing. Its state (State) is what desktop control and tests read. The modes are
// plain values the window pushes in; the clock, the playlists, the measurements and
// whoever shows the decks come through the interfaces of decks/deck_ports.h, the sound
// engine through decks/sound_port.h. No toolkit.
#pragma once

#include <array>
#include <optional>

#include "decks/deck_player.h"
#include "decks/deck_ports.h"
#include "decks/mix_points.h"
#include "decks/next_choice.h"
#include "decks/queued_handover.h"
#include "decks/sound_port.h"
#include "decks/watchdog.h"

// Where the mix stands.
enum class MixPhase {
  kIdle,         // nothing plays, and nothing ended the mix
  kPlaying,      // `from` leads: one deck plays (or both, started by hand)
  kHandingOver,  // from `from` to `to`: both play while one fades out and the other in
  kQueued,       // `from` plays; its successor on `to` waits in the engine for its last frame
  kPaused,       // the pause holds what plays; `from` leads
  kEnded,        // the mix ended: a track marked to end it, or the playlists ran out
};
const char* MixPhaseName(MixPhase phase);

struct MixState {
  MixPhase phase = MixPhase::kIdle;
  Side from = kLeft;  // the deck that leads or hands over (not for Idle and Ended)
  Side to = kLeft;    // the deck handed over or queued to (HandingOver, Queued)
};

class AutoMix {
 public:
  AutoMix(TickClock& clock, DeckPlaylists& playlists, const LoudnessLookup& loudness,
          DeckEvents& events, SoundPort& port = TheEngine());
  AutoMix(const AutoMix&) = delete;
  AutoMix& operator=(const AutoMix&) = delete;

  DeckPlayer& At(Side side) { return decks_[side == kLeft ? 0 : 1]; }
  const DeckPlayer& At(Side side) const { return decks_[side == kLeft ? 0 : 1]; }
  MixState State() const;

  // ---- transport ----
  // Starts `track` on the deck. An automatic start (the next track of a hand-over) begins
  // at the track's first sound and refuses a silent track; a manual one starts where the
  // track stands. A deck that played stops first; a deck whose track this was gives it up.
  bool Play(Side side, MySoundSource* track, bool automatic = false);
  // Stops what this deck started, and nothing else.
  void Stop(Side side) { Stop(side, EndedBy::kStopped); }
  // Starts made while one lives are reported as begun `how` (unless an outer one says
  // otherwise: "fade now" from desktop control is desktop control's).
  class StartOrigin {
   public:
    StartOrigin(AutoMix& mix, StartedBy how) : mix_(mix), before_(mix.origin_) {
      if (before_ == StartedBy::kHand) mix.origin_ = how;
    }
    ~StartOrigin() { mix_.origin_ = before_; }
    StartOrigin(const StartOrigin&) = delete;
    StartOrigin& operator=(const StartOrigin&) = delete;

   private:
    AutoMix& mix_;
    StartedBy before_;
  };
  // The deck's timer fired.
  void Tick(Side side);
  // Moves the deck's own playing track to `ms`; false when it has nothing seekable.
  bool Seek(Side side, long ms);
  // Places a track no deck plays where it starts when played by hand; never one that
  // plays or waits in a queue. False when it cannot be placed.
  bool Place(MySoundSource* track, long ms);
  // The playing decks tick soon: a seek, a new fade length or a hand-over can change
  // when something is due.
  void HurryTicks();
  // The deck's next track from its own playlist; may make it current.
  MySoundSource* NextOnDeck(Side side) { return choice_.NextOnDeck(side); }

  // ---- fade now, pause, the leading deck ----
  // Hands over from the leading deck to the next track at once, with the set fades.
  void FadeNow();
  // The deck started most recently that still plays; none while neither plays.
  std::optional<Side> Leading() const;
  // The leading deck's previous row; on the first row of its playlist, the track the other
  // deck played before the hand-over, so that "previous" answers for either deck.
  bool PlayPreviousRow();
  // FadeNow and PlayPreviousRow have a track to go to.
  bool CanGoNext() const;
  bool CanGoPrevious() const;
  // Holds or resumes everything that plays; positions and fades stay where they were.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // The Play button (or its key) of a deck the pause holds: everything goes on from where
  // it was held. False when the deck holds nothing; the caller then starts a track.
  bool Resume(Side side);

  // ---- modes and levels ----
  const DeckModes& Modes() const { return settings_.modes; }
  void SetMixerMode(bool on) { settings_.modes.mixer = on; }
  // Also moves the crossfader: to the deck that plays, else the centre; in player mode
  // to the left, with every fade type back to none.
  void SetAutoCrossfade(bool on);
  // The mode alone, as a stored session gives it before anything is shown or plays; the
  // window applies it (SetAutoCrossfade) once its decks are up.
  void ChooseAutoCrossfade(bool on) { settings_.modes.autoCrossfade = on; }
  void SetLoop(bool on) { settings_.modes.loop = on; }
  void SetLevels(const analysis::LevelSettings& levels) { settings_.modes.levels = levels; }
  // The crossfader's range; the fade tables are built over it.
  void SetCrossfaderRange(int min, int max);
  // The crossfader moved by hand, or a preset code (CrossfaderTarget) applied.
  void SetCrossfaderValue(int value);
  void MoveCrossfader(CrossfaderMove move);
  const CrossfaderPosition& Crossfader() const { return settings_.crossfader; }
  // Every fade type back to none, with its picture.
  void ResetFadeTypes();
  // A measurement arrived (or failed): a track waiting for its level starts at it, or
  // glides to it when it started without; a playing track's hand-over may be nearer
  // than planned.
  void LevelArrived(const std::string& path);
  // The time to the next hand-over and when each playlist runs out, as the decks stand now.
  RunOut PlanRunOut() const;
  // Reports PlanRunOut to the window: after a change to the rows, a seek, fades or levels.
  void ShowRunOut();
  // The watchdog of an automatic mix: how long the mix may go without a sound before the
  // next track starts, and what it reads the clock and the output from (by default a
  // steady clock and the engine's output).
  void SetSilenceLimit(int ms) { watchdog_.SetLimit(ms); }
  int SilenceLimit() const { return watchdog_.Limit(); }
  void SetWatch(MixWatch& watch) { watch_ = &watch; }
  // Marks or unmarks an entry: automatic crossfade ends the mix after it.
  void SetStopAfter(MySoundSource* track, bool on);
  // A playlist entry is about to be deleted: a deck that started it forgets it (and stops
  // when it plays); a deck whose next-row track it was moves on to `successor`.
  void EntryGoes(MySoundSource* track, MySoundSource* successor);

  // ---- the automatic crossfade's steps ----
  // Starts the other deck's next track once less than its fade-in length remains here.
  void EarlyStartStep(Side side, long r);
  // Where on its own track the deck hands over to the next one (its outro at that mix
  // point, else its end less the other deck's fade-in): the position slider marks it.
  // -1 while automatic crossfade is off, or the deck plays no stream of known length.
  long HandOverMarkMs(Side side) const;

 private:
  DeckPlayer& deck(Side side) { return At(side); }
  const DeckPlayer& deck(Side side) const { return At(side); }
  static Side OtherOf(Side side) { return side == kLeft ? kRight : kLeft; }
  // Where PlayPreviousRow goes: the leading deck's previous row, or on its first row the
  // other deck's current track; no track when there is none.
  struct Previous {
    Side side = kLeft;
    MySoundSource* track = nullptr;
  };
  Previous PreviousChoice() const;

  // A track that stopped by itself: a play cut short ends as failed, with why.
  bool EndedEarly(Side side, MySoundSource* track);
  // Has the watchdog look at both decks; true when it ended the silent plays and went on.
  bool WatchStep(Side side);
  // How `track` starts on the deck: from its measurement when known; otherwise it is
  // measured first and its start waits for it (kPlanWaitMs at most), at the provisional
  // gain past that. The tracks next in line on both decks are measured next.
  analysis::StartPlan PlanLevel(Side side, MySoundSource* track, bool automatic);
  void MeasureNextInLine();
  bool HandoverStep(Side side, long t);
  // What follows the end of the deck's track: the next one, on whichever deck gets it,
  // when automatic crossfade is on (or in player mode) and the other deck is silent; none
  // after a track marked to end the mix.
  void GoOnAfter(Side side, MySoundSource* ended = nullptr);
  // Until the other deck's early start is due (at or under 0: now), at t with r ms to the
  // hand-over: at the outro, or once less than the other deck's fade-in remains.
  long StartDueInMs(Side side, long t, long r) const;
  // The mix ends after the deck's track: no next track follows it.
  bool EndsMix(Side side) const;
  // A track that ends on the deck is followed by the next one: automatic crossfade, or
  // player mode's left deck.
  bool MixGoesOn(Side side) const {
    return settings_.modes.autoCrossfade || (side == kLeft && !settings_.modes.mixer);
  }
  // What follows a deck's stop: a pause with nothing left to hold ends.
  void Stopped();
  void Stop(Side side, EndedBy how, const std::string& reason = {});
  // Hand-overs with no fades: a few seconds before the deck's track hands over, its next
  // track is queued in the engine to begin at that very frame (see QueuedHandover); at
  // each tick the queue follows what the rows and modes give now, or is cancelled.
  void QueueStep(Side side, long r);
  // What to queue behind the deck's track r ms before its hand-over; false when nothing
  // is to be queued now.
  bool PlanQueue(Side side, long r, QueuedHandover::Plan* plan);

  DeckWiring wiring_;
  MixSettings settings_;
  MixPoints points_;
  std::array<DeckPlayer, 2> decks_;
  NextChoice choice_;
  MixWatch* watch_;
  Watchdog watchdog_;
  bool paused_ = false;
  bool ended_ = false;  // the mix ended after its last track (cleared by any start)
  unsigned long starts_ = 0;
  StartedBy origin_ = StartedBy::kHand;
  QueuedHandover queue_;
  // The track a hand-over's start takes over, already playing from its queue.
  MySoundSource* takeOver_ = nullptr;
};
