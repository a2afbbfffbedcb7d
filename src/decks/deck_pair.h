// The two decks' behaviour: starting and stopping tracks, the ticks with their read-outs,
// fades, the automatic crossfade's early start and hand-over, "fade now", pause, the next
// track, the crossfader and volumes. The modes are plain values the window pushes in; the
// clock, the playlists, the measurements and whoever shows the decks come through the
// interfaces of decks/deck_ports.h. No toolkit.
#pragma once

#include <array>
#include <memory>

#include "decks/deck_ports.h"
#include "decks/queued_handover.h"
#include "decks/watchdog.h"
#include "rules/loudness/loudness_rules.h"
#include "rules/mix/fade_curves.h"
#include "rules/mix/gain_law.h"
#include "rules/mix/handover.h"
#include "rules/mix/next_track.h"

class MySoundSource;

// One fade of a deck: the curve chosen, its length, and whether its picture shows it running.
struct DeckFade {
  int type = 0;
  int length = 0;  // milliseconds
  bool active = false;
};

// The modes the window sets.
struct DeckModes {
  bool mixer = true;  // both decks; false: player mode, the left deck alone
  bool autoCrossfade = false;
  bool loop = false;
  analysis::LevelSettings levels;  // level matching, silence-aware hand-over, target
};

class DeckPair {
 public:
  DeckPair(TickClock& clock, DeckPlaylists& playlists, const LoudnessLookup& loudness,
           DeckEvents& events);
  DeckPair(const DeckPair&) = delete;
  DeckPair& operator=(const DeckPair&) = delete;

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
    StartOrigin(DeckPair& decks, StartedBy how) : decks_(decks), before_(decks.origin_) {
      if (before_ == StartedBy::kHand) decks.origin_ = how;
    }
    ~StartOrigin() { decks_.origin_ = before_; }
    StartOrigin(const StartOrigin&) = delete;
    StartOrigin& operator=(const StartOrigin&) = delete;

   private:
    DeckPair& decks_;
    StartedBy before_;
  };
  // The deck's timer fired.
  void Tick(Side side);
  // Moves the deck's own playing track to `ms`; false when it has nothing seekable.
  bool Seek(Side side, long ms);
  // The playing decks tick soon: a seek, a new fade length or a hand-over can change
  // when something is due.
  void HurryTicks();
  // The deck's next track from its own playlist (see PickNextOnDeck); may make it current.
  MySoundSource* NextOnDeck(Side side);
  // The next track after `ended`'s track ended, on whichever deck gets it (*next side).
  MySoundSource* NextAfterEnd(Side ended, Side* nextSide);

  // ---- fade now, pause, the leading deck ----
  // Hands over from the leading deck to the next track at once, with the set fades.
  void FadeNow();
  // The deck started most recently that still plays (kLeft, kRight); 0 for none.
  int LeadingDeck() const;
  bool PlayPreviousRow();
  // Holds or resumes everything that plays; positions and fades stay where they were.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // The Play button (or its key) of a deck the pause holds: everything goes on from where
  // it was held. False when the deck holds nothing; the caller then starts a track.
  bool Resume(Side side);

  // ---- modes and levels ----
  const DeckModes& Modes() const { return modes_; }
  void SetMixerMode(bool on) { modes_.mixer = on; }
  // Also moves the crossfader: to the deck that plays, else the centre; in player mode
  // to the left, with every fade type back to none.
  void SetAutoCrossfade(bool on);
  void SetLoop(bool on) { modes_.loop = on; }
  void SetLevels(const analysis::LevelSettings& levels) { modes_.levels = levels; }
  // The crossfader's range; the fade tables are built over it.
  void SetCrossfaderRange(int min, int max);
  // The crossfader moved by hand, or a preset code (CrossfaderTarget) applied.
  void SetCrossfaderValue(int value);
  void MoveCrossfader(int code);
  const CrossfaderPosition& Crossfader() const { return crossfader_; }
  void SetDeckVolume(Side side, int value);
  int DeckVolumeOf(Side side) const { return deck(side).volume; }
  // Sets the deck's track volume from its slider, the crossfader and its fades.
  void ApplyVolume(Side side);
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
  // A deck's current track (the row its next track follows) is set by the window.
  void SetCurrent(Side side, MySoundSource* track) { deck(side).current = track; }

  // ---- what the decks hold ----
  DeckFade& Fade(Side side, bool fadeIn) { return fadeIn ? deck(side).fadeIn : deck(side).fadeOut; }
  const DeckFade& Fade(Side side, bool fadeIn) const {
    return fadeIn ? deck(side).fadeIn : deck(side).fadeOut;
  }
  // The track the deck started and still owns (playing, or ended and not ticked yet).
  MySoundSource* Voice(Side side) const { return deck(side).voice; }
  // The deck's own track plays.
  bool Plays(Side side) const;
  // The row the deck's next track follows: its track, or the one after a removed one.
  MySoundSource* Current(Side side) const { return deck(side).current; }
  const Handover& HandoverOf(Side side) const { return deck(side).handover; }
  unsigned long StartedAt(Side side) const { return deck(side).startedAt; }
  // The deck ticks: from a start until it stops.
  bool Ticks(Side side) const { return deck(side).ticking; }
  // A deck's fades apply: automatic crossfade is on, or the deck takes part in a hand-over.
  bool FadesRun(Side side) const;
  // What the deck's two fades do at t ms with r ms remaining.
  FadeStepResult DeckFades(Side side, long t, long r) const;
  // One tick's fade-in then fade-out for the deck's track at t ms with r ms remaining.
  void FadeStep(Side side, long t, long r);
  // Starts the other deck's next track once less than its fade-in length remains here.
  void EarlyStartStep(Side side, long r);
  // Time from t to the end the automatic crossfade counts down to.
  long HandOverRemaining(MySoundSource* track, long t) const;
  // Where on its own track the deck hands over to the next one (its outro at that mix
  // point, else its end less the other deck's fade-in): the position slider marks it.
  // -1 while automatic crossfade is off, or the deck plays no stream of known length.
  long HandOverMarkMs(Side side) const;
  // Both decks as the next-track rules see them.
  TwoDecks Describe() const;

 private:
  struct DeckState {
    MySoundSource* voice = nullptr;    // what this deck started; only it is stopped here
    MySoundSource* current = nullptr;  // the row the next track follows; may sit elsewhere
    Handover handover;
    unsigned long startedAt = 0;  // the count of starts when this deck last started
    DeckFade fadeIn, fadeOut;
    int volume = 255;  // the deck's slider
    bool ticking = false;
    int tickDelay = 0;         // the delay last armed
    bool reported = false;     // its play's start was reported and its end not yet
    long startMs = 0;          // where its play began
    bool awaitsLevel = false;  // started without its measurement: the level comes later
  };
  DeckState& deck(Side side) { return decks_[side == kLeft ? 0 : 1]; }
  const DeckState& deck(Side side) const { return decks_[side == kLeft ? 0 : 1]; }
  static Side OtherOf(Side side) { return side == kLeft ? kRight : kLeft; }

  MySoundSource* ApplyPick(const NextPick& pick);
  // A pick made again past rows marked unplayable whose file has not changed since; a
  // row whose file has changed loses its mark and is taken.
  template <typename PickFn>
  NextPick PassOverUnplayable(PickFn pick);
  // The entry could not be played: its row is marked and shown so.
  void MarkUnplayable(MySoundSource* track);
  // Why a track's file gives no sound: gone, or not decodable.
  static const char* FileFailure(MySoundSource* track);
  // A track that stopped by itself: a play cut short ends as failed, with why.
  bool EndedEarly(Side side, MySoundSource* track);
  // Has the watchdog look at both decks; true when it ended the silent plays and went on.
  bool WatchStep(Side side);
  // How `track` starts on the deck: from its measurement when known; otherwise it is
  // measured first and its start waits for it (kPlanWaitMs at most), at the provisional
  // gain past that. The tracks next in line on both decks are measured next.
  analysis::StartPlan PlanLevel(Side side, MySoundSource* track, bool automatic);
  void MeasureNextInLine();
  void StartTicks(Side side);
  void StopTicks(Side side);
  void ArmTick(Side side, int ms);
  void PlanNextTick(Side side, long t, long lengthMs, long toHandOverMs);
  bool HandoverStep(Side side, long t);
  // What follows the end of the deck's track: the next one, on whichever deck gets it,
  // when automatic crossfade is on (or in player mode) and the other deck is silent; none
  // after a track marked to end the mix.
  void GoOnAfter(Side side, MySoundSource* ended = nullptr);
  bool MusicOver(MySoundSource* track) const;
  // From an automatic start to the hand-over, ms; -1 when the length is not known.
  long RunMs(MySoundSource* track) const;
  // From an automatic start to its outro at that mix point; -1 for none.
  long RunOutroMs(MySoundSource* track) const;
  // The track's outro when the mix point is there (a stream only); -1 otherwise.
  long OutroOf(MySoundSource* track) const;
  // The deck's fade-out as it runs now: a hand-over's, the one over its outro, or its own.
  FadeSetting FadeOutOf(Side side) const;
  // Until the other deck's early start is due (at or under 0: now), at t with r ms to the
  // hand-over: at the outro, or once less than the other deck's fade-in remains.
  long StartDueInMs(Side side, long t, long r) const;
  // The mix ends after the deck's track: no next track follows it.
  bool EndsMix(Side side) const;
  // A track that ends on the deck is followed by the next one: automatic crossfade, or
  // player mode's left deck.
  bool MixGoesOn(Side side) const {
    return modes_.autoCrossfade || (side == kLeft && !modes_.mixer);
  }
  void ShowFade(Side side, bool fadeIn, bool resting);
  // The playing look on whichever playlist holds the track.
  void MarkTrack(Side side, MySoundSource* track, bool playing);
  // What follows a deck's stop: its hand-over ends, and a pause with nothing left to hold.
  void Stopped(Side side);
  void Stop(Side side, EndedBy how, const std::string& reason = {});
  // Hand-overs with no fades: a few seconds before the deck's track hands over, its next
  // track is queued in the engine to begin at that very frame (see QueuedHandover); at
  // each tick the queue follows what the rows and modes give now, or is cancelled.
  void QueueStep(Side side, long r);
  // What to queue behind the deck's track r ms before its hand-over; false when nothing
  // is to be queued now.
  bool PlanQueue(Side side, long r, QueuedHandover::Plan* plan);
  // Reports the end of the deck's play of `voice`, once.
  void ReportEnd(Side side, MySoundSource* voice, EndedBy how, const std::string& reason = {});

  MixWatch* watch_;
  Watchdog watchdog_;
  TickClock& clock_;
  DeckPlaylists& playlists_;
  const LoudnessLookup& loudness_;
  DeckEvents& events_;
  std::array<DeckState, 2> decks_;
  DeckModes modes_;
  CrossfaderPosition crossfader_;
  std::unique_ptr<FadeCurves> curves_;
  bool paused_ = false;
  unsigned long starts_ = 0;
  StartedBy origin_ = StartedBy::kHand;
  QueuedHandover queue_;
  // The track a hand-over's start takes over, already playing from its queue.
  MySoundSource* takeOver_ = nullptr;
};
