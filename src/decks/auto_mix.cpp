// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/auto_mix.h"

#include <algorithm>

#include "audio/decoder.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "rules/mix/tick_plan.h"

const char* MixPhaseName(MixPhase phase) {
  switch (phase) {
    case MixPhase::kIdle:
      return "idle";
    case MixPhase::kPlaying:
      return "playing";
    case MixPhase::kHandingOver:
      return "handing over";
    case MixPhase::kQueued:
      return "queued";
    case MixPhase::kPaused:
      return "paused";
    case MixPhase::kEnded:
      return "ended";
  }
  return "?";
}

AutoMix::AutoMix(TickClock& clock, DeckPlaylists& playlists, const LoudnessLookup& loudness,
                 DeckEvents& events, SoundPort& port)
    : wiring_{port, clock, playlists, loudness, events, events},
      points_(wiring_, settings_.modes),
      decks_{{DeckPlayer(kLeft, wiring_, settings_, points_),
              DeckPlayer(kRight, wiring_, settings_, points_)}},
      choice_(wiring_, settings_.modes, decks_),
      watch_(&SteadyWatch()),
      queue_(port) {
  SetCrossfaderRange(settings_.crossfader.min, settings_.crossfader.max);
}

MixState AutoMix::State() const {
  const std::optional<Side> lead = Leading();
  if (!lead) {
    // A track that ended is the mix's until its deck's next tick has seen it.
    for (Side side : {kLeft, kRight}) {
      if (deck(side).Voice() && deck(side).Ticks()) return {MixPhase::kPlaying, side, side};
    }
    return {ended_ ? MixPhase::kEnded : MixPhase::kIdle, kLeft, kLeft};
  }
  const Side leading = *lead;
  const Side other = OtherOf(leading);
  if (paused_) return {MixPhase::kPaused, leading, leading};
  if (deck(other).Plays()) {
    auto handsOver = [](const Handover& h) { return h.outEndMs >= 0 || h.fadesWithoutAuto; };
    // The older track hands over to the newer one; two decks started by hand just play.
    if (settings_.modes.autoCrossfade || handsOver(deck(other).HandoverOf()) ||
        handsOver(deck(leading).HandoverOf()))
      return {MixPhase::kHandingOver, other, leading};
  }
  if (queue_.Outgoing() && queue_.Outgoing() == deck(leading).Voice())
    return {MixPhase::kQueued, leading, queue_.NextSide()};
  return {MixPhase::kPlaying, leading, leading};
}

// ---- transport ----

bool AutoMix::Play(Side side, MySoundSource* track, bool automatic) {
  DeckPlayer& d = deck(side);
  if (!track) return false;
  // The track a hand-over's queue already began goes on; any other start ends the queue.
  const bool running = track == takeOver_;
  if (!running) queue_.Cancel();
  wiring_.playlists.Settle(track);  // an entry still being probed opens now
  SetPaused(false);
  ended_ = false;
  // A deck that started a track stops it, also one that ended and was not ticked yet:
  // its row loses the playing look. The other deck gives up this very track.
  if (d.Voice()) Stop(side);
  if (deck(OtherOf(side)).Voice() == track) Stop(OtherOf(side));

  d.Load(track, !running);
  const analysis::StartPlan plan = PlanLevel(side, track, automatic);
  // A failed start leaves the deck ticking: its next tick stops it and moves on. A
  // silent track is refused the same way.
  StartedBy how = origin_;
  if (how == StartedBy::kHand && automatic) how = StartedBy::kAutomatic;
  d.ReportStart(how, plan);
  if (plan.skip) {
    d.ReportEnd(EndedBy::kFailed, "no sound in the file");
    return false;
  }
  wiring_.port.SetLevel(track, plan.gain);
  if (!running && !wiring_.port.Start(track, plan.startMs)) {
    d.ReportEnd(EndedBy::kFailed, NextChoice::FileFailure(track));
    choice_.MarkUnplayable(track);
    return false;
  }
  watchdog_.Started(watch_->NowMs());
  d.Began(++starts_);
  wiring_.view.DesktopChanged();
  ShowRunOut();
  return true;
}

void AutoMix::Stop(Side side, EndedBy how, const std::string& reason) {
  DeckPlayer& d = deck(side);
  if (!d.Voice()) return;
  if (d.Voice() == queue_.Outgoing()) queue_.Cancel();
  d.Halt(how, reason);
  Stopped();
}

void AutoMix::Stopped() {
  // A pause ends with the last deck that it held.
  if (paused_ && !Leading()) SetPaused(false);
  wiring_.view.DesktopChanged();
  ShowRunOut();
}

void AutoMix::HurryTicks() {
  for (Side side : {kLeft, kRight}) deck(side).Hurry();
  ShowRunOut();
}

void AutoMix::Tick(Side side) {
  DeckPlayer& d = deck(side);
  if (!d.TickBegins()) return;
  // Whatever path the tick takes, a deck that still plays has its next tick armed.
  struct NextTickGuard {
    DeckPlayer& deck;
    ~NextTickGuard() { deck.KeepTicking(); }
  } guard{d};
  MySoundSource* track = d.Voice();
  SoundPort& port = wiring_.port;

  // With the silence-aware hand-over a track's silent tail counts as ended. Looked at
  // before the queue: a track seen to have ended at its queue's frame was followed there,
  // at its hand-over point, which is no early end.
  const bool over = d.Over();
  const bool followed = queue_.TookOver(track);
  if (followed || over) {
    if (followed || port.Sounds(track) || !EndedEarly(side, track)) Stop(side, EndedBy::kEnd);
    GoOnAfter(side, track);
    return;
  }
  if (WatchStep(side)) return;

  const long t = port.PositionMs(track);
  if (HandoverStep(side, t)) return;
  const long length = port.LengthMs(track);
  const TickReadout readout = ReadoutAt(t, length);
  const bool stream = port.IsStream(track);
  const long r = port.EndsAtLastSound(track) ? points_.ToMixPointMs(track, t) : readout.remainingMs;
  if (stream && d.FadesRun()) d.FadeStep(t, r);
  if (stream && settings_.modes.autoCrossfade) EarlyStartStep(side, r);
  QueueStep(side, r);
  d.ShowReadout(readout);
  if (Leading() == side) ShowRunOut();
  wiring_.view.Ticked(side);
  wiring_.view.DesktopChanged();
  // The tick lands on the other deck's early start, so that it begins where it is due.
  const long due =
      settings_.modes.autoCrossfade && d.Voice() && !deck(OtherOf(side)).Plays() && !EndsMix(side)
          ? StartDueInMs(side, t, r)
          : -1;
  d.PlanNextTick(t, r, deck(OtherOf(side)).Fade(true).length, due);
  // A pause stands still: nothing moves with time until the resume hurries the ticks.
  if (paused_) {
    d.ArmTick(kPausedTickMs);
    return;
  }
  // The watchdog's limit is kept to the tick, not to the next one after it. A limit that
  // has passed was looked at in this tick already (and left alone: the mix's last track).
  const long limit = MixGoesOn(side) ? watchdog_.DueInMs(watch_->NowMs()) : -1;
  if (limit > 0 && limit < d.TickDelay()) d.ArmTick(static_cast<int>(std::max(limit, 10L)));
}

bool AutoMix::EndedEarly(Side side, MySoundSource* track) {
  SoundPort& port = wiring_.port;
  if (!port.IsStream(track) || track->IsCdTrack()) return false;
  const long at = port.PositionMs(track);
  const long length = port.LengthMs(track);
  // Nothing heard of a track that has a length: the file went, or its decoder could not
  // begin; however short the track, that is no end.
  const bool nothing = at <= deck(side).StartMs() && length > 0;
  if (!nothing && !StoppedEarly(at, length)) return false;
  const bool gone = !zarbel::audio::IsRegularFile(track->GetPath());
  const std::string reason = gone      ? FileFailureReason(track->GetPath())
                             : nothing ? kNotDecodable
                                       : EndedEarlyReason(at, length);
  Stop(side, EndedBy::kFailed, reason);
  if (gone || nothing) choice_.MarkUnplayable(track);
  return true;
}

bool AutoMix::WatchStep(Side side) {
  if (!MixGoesOn(side) || paused_) return false;
  SoundPort& port = wiring_.port;
  DeckSound sound[2];
  for (Side s : {kLeft, kRight}) {
    MySoundSource* voice = deck(s).Voice();
    DeckSound& look = sound[s == kLeft ? 0 : 1];
    look.plays = port.Sounds(voice);
    if (!look.plays) continue;
    look.positionMs = port.PositionMs(voice);
    look.quietMs = port.QuietMs(voice);
  }
  const Watchdog::Verdict verdict = watchdog_.Look(watch_->NowMs(), sound);
  if (verdict == Watchdog::Verdict::kFine) return false;
  // Only while tracks remain: the mix's last track, or one that ends the mix, is left
  // to end as it will.
  const Side leading = Leading().value_or(side);
  MySoundSource* track = deck(leading).Voice();
  if (EndsMix(leading) || PickNextAfterEnd(choice_.Describe(), leading).side == 0) return false;
  const std::string reason = verdict == Watchdog::Verdict::kStalled && watch_->OutputStopped()
                                 ? std::string(kOutputStopped)
                                 : SilenceReason(watchdog_.Limit());
  for (Side s : {OtherOf(leading), leading}) {
    if (deck(s).Plays()) Stop(s, EndedBy::kFailed, reason);
  }
  GoOnAfter(leading, track);
  return true;
}

bool AutoMix::Seek(Side side, long ms) {
  MySoundSource* track = deck(side).Voice();
  SoundPort& port = wiring_.port;
  if (!port.Sounds(track) || !port.IsStream(track)) return false;
  if (!port.SeekTo(track, ms)) return false;
  // The fades follow the new position at once.
  deck(side).ApplyVolume();
  HurryTicks();
  return true;
}

bool AutoMix::Place(MySoundSource* track, long ms) {
  SoundPort& port = wiring_.port;
  if (!track || !port.IsStream(track) || port.Queued(track)) return false;
  return port.SeekTo(track, ms);
}

void AutoMix::EntryGoes(MySoundSource* track, MySoundSource* successor) {
  if (queue_.Involves(track)) queue_.Cancel();
  for (Side side : {kLeft, kRight}) {
    DeckPlayer& d = deck(side);
    if (d.Voice() == track) {
      if (wiring_.port.Sounds(track)) Stop(side);
      else d.Forget();
    }
    if (d.Current() == track) d.CurrentGoes(successor);
  }
}

// ---- fades, volumes ----

void AutoMix::SetCrossfaderRange(int min, int max) {
  settings_.crossfader.min = min;
  settings_.crossfader.max = max;
  settings_.curves = std::make_unique<FadeCurves>(BuildFadeTables(max - min));
}

void AutoMix::SetCrossfaderValue(int value) {
  settings_.crossfader.value = value;
  deck(kLeft).ApplyVolume();
  deck(kRight).ApplyVolume();
}

void AutoMix::MoveCrossfader(CrossfaderMove move) {
  const int value = CrossfaderTarget(move, settings_.crossfader);
  wiring_.view.CrossfaderMoved(value);
  SetCrossfaderValue(value);
}

void AutoMix::ResetFadeTypes() {
  for (Side side : {kLeft, kRight}) deck(side).ResetFadeTypes();
}

long AutoMix::StartDueInMs(Side side, long t, long r) const {
  const long outro = points_.OutroOf(deck(side).Voice());
  if (outro >= 0) return outro - t;
  // Due once less than the other deck's fade-in remains.
  return r - deck(OtherOf(side)).Fade(true).length + 1;
}

void AutoMix::EarlyStartStep(Side side, long r) {
  const Side other = OtherOf(side);
  MySoundSource* track = deck(side).Voice();
  const long t = track ? wiring_.port.PositionMs(track) : 0;
  if (StartDueInMs(side, t, r) > 0 || EndsMix(side)) return;
  // Either deck wakes the other, also one that never played: the first hand-over
  // overlaps its fades like every later one. The other deck's own rows say what comes.
  if (deck(other).Plays()) return;
  if (MySoundSource* next = choice_.NextOnDeck(other)) Play(other, next, true);
}

// ---- levels ----

long AutoMix::HandOverMarkMs(Side side) const {
  MySoundSource* track = deck(side).Voice();
  SoundPort& port = wiring_.port;
  if (!settings_.modes.autoCrossfade || !track || !port.IsStream(track) ||
      port.LengthMs(track) <= 0)
    return -1;
  const long outro = points_.OutroOf(track);
  if (outro >= 0) return outro;
  return std::max(0L, points_.ToMixPointMs(track, 0) - deck(OtherOf(side)).Fade(true).length);
}

RunOut AutoMix::PlanRunOut() const {
  RunState state;
  state.decks = choice_.Describe();
  DeckPlaylists& playlists = wiring_.playlists;
  for (Side side : {kLeft, kRight}) {
    std::vector<RunRow>& rows = state.rows[side - 1];
    rows.resize(static_cast<std::size_t>(playlists.Count(side)));
    for (int row = 0; row < playlists.Count(side); ++row) {
      MySoundSource* track = playlists.At(side, row);
      rows[static_cast<std::size_t>(row)] = {points_.RunMs(track), track->stopAfter,
                                             points_.RunOutroMs(track)};
    }
    state.fadeInMs[side - 1] = deck(side).Fade(true).length;
  }
  const std::optional<Side> lead = Leading();
  state.leading = lead ? *lead : 0;
  state.autoCrossfade = settings_.modes.autoCrossfade;
  state.mixer = settings_.modes.mixer;
  SoundPort& port = wiring_.port;
  // Where each playing deck hands over: its hand-over's early fade-out, or its own end.
  auto left = [this, &port](Side side) {
    MySoundSource* track = deck(side).Voice();
    const long t = port.PositionMs(track);
    const long r =
        port.EndsAtLastSound(track) ? points_.ToMixPointMs(track, t) : port.LengthMs(track) - t;
    return std::max(0L, HandoverRemaining(deck(side).HandoverOf(), t, r));
  };
  if (state.leading != 0) {
    const Side leading = *lead;
    state.leadingLeftMs = left(leading);
    // A hand-over of "fade now" under way has taken the place of the outro.
    MySoundSource* track = deck(leading).Voice();
    const long outro = points_.OutroOf(track);
    if (outro >= 0 && deck(leading).HandoverOf().outEndMs < 0)
      state.leadingOutroLeftMs = std::max(0L, outro - port.PositionMs(track));
    if (deck(OtherOf(leading)).Plays()) state.otherLeftMs = left(OtherOf(leading));
  }
  return ::PlanRunOut(std::move(state));
}

void AutoMix::ShowRunOut() { wiring_.view.RunOutShown(PlanRunOut()); }

void AutoMix::SetStopAfter(MySoundSource* track, bool on) {
  if (!track || track->stopAfter == on) return;
  track->stopAfter = on;
  ShowRunOut();
}

bool AutoMix::EndsMix(Side side) const {
  const MySoundSource* track = deck(side).Voice();
  return track && track->stopAfter;
}

analysis::StartPlan AutoMix::PlanLevel(Side side, MySoundSource* track, bool automatic) {
  const std::string& path = track->GetPath();
  const analysis::LevelSettings& levels = settings_.modes.levels;
  const analysis::Loudness* known = wiring_.loudness.Measured(path);
  if (!known && levels.matchLevels) {
    wiring_.loudness.MeasureFirst(path);
    known = wiring_.loudness.Measured(path);  // measured at once
  }
  analysis::StartPlan plan = analysis::PlanStart(known, levels, automatic);
  DeckPlayer& d = deck(side);
  d.SetAwaitsLevel(!known && levels.matchLevels &&
                   wiring_.port.AwaitLevel(track, analysis::kPlanWaitMs));
  if (d.AwaitsLevel()) plan.gain = analysis::ProvisionalGain(levels);
  else wiring_.port.AwaitLevel(track, 0);
  MeasureNextInLine();
  return plan;
}

void AutoMix::MeasureNextInLine() {
  const TwoDecks rows = choice_.Describe();
  for (Side side : {kLeft, kRight}) {
    const NextPick pick = PickNextOnDeck(rows, side);
    if (pick.side == 0) continue;
    MySoundSource* next = wiring_.playlists.At(side, pick.row);
    if (next && !wiring_.loudness.Measured(next->GetPath()))
      wiring_.loudness.MeasureFirst(next->GetPath());
  }
}

void AutoMix::LevelArrived(const std::string& path) {
  for (Side side : {kLeft, kRight}) {
    DeckPlayer& d = deck(side);
    if (!d.Voice() || d.Voice()->GetPath() != path) continue;
    if (d.AwaitsLevel()) {
      d.SetAwaitsLevel(false);
      const analysis::Loudness* known = wiring_.loudness.Measured(path);
      // A track that could not be measured keeps the provisional gain; it starts now.
      const analysis::LevelSettings& levels = settings_.modes.levels;
      const float gain = known ? analysis::PlanStart(known, levels, false).gain
                               : analysis::ProvisionalGain(levels);
      // A track held back for its level has not been heard yet; one that started at the
      // provisional gain glides to this one.
      d.LevelSet(gain, wiring_.port.PositionMs(d.Voice()) > d.StartMs());
      wiring_.port.SetLevel(d.Voice(), gain);
    }
    HurryTicks();
  }
}

// ---- fade now, pause, modes ----

std::optional<Side> AutoMix::Leading() const {
  const int lead = ::LeadingDeck({deck(kLeft).Plays(), deck(kLeft).StartedAt()},
                                 {deck(kRight).Plays(), deck(kRight).StartedAt()});
  if (lead == 0) return std::nullopt;
  return lead == kLeft ? kLeft : kRight;
}

void AutoMix::FadeNow() {
  const std::optional<Side> lead = Leading();
  if (!lead) return;
  const StartOrigin origin(*this, StartedBy::kFadeNow);
  const Side leading = *lead;
  MySoundSource* outgoing = deck(leading).Voice();
  const long t = wiring_.port.PositionMs(outgoing);
  Side side = kLeft;
  MySoundSource* next = nullptr;
  // Player mode plays the left playlist from top to bottom: its next row, at once.
  if (!settings_.modes.mixer) {
    next = choice_.NextOnDeck(kLeft);
  } else {
    // The other deck is preferred; the same deck goes on when the other has nothing.
    next = choice_.NextAfterEnd(leading, &side);
  }
  // On the same deck the outgoing track makes way at once: a cut.
  if (next && side == leading) Stop(leading, EndedBy::kHandOver);
  if (!next || !Play(side, next, true) || side == leading) return;

  const bool autoCrossfade = settings_.modes.autoCrossfade;
  deck(side).HandoverOf().fadesWithoutAuto = !autoCrossfade;
  const DeckFade& fadeOut = deck(leading).Fade(false);
  // Songs take no fades: theirs is a cut, as is a fade-out of no length.
  if (fadeOut.length <= 0 || !wiring_.port.IsStream(outgoing)) {
    Stop(leading, EndedBy::kHandOver);
  } else {
    deck(leading).HandoverOf() = {t + fadeOut.length, !autoCrossfade, fadeOut.type, fadeOut.length};
  }
  // Without automatic crossfade the crossfader goes over to the incoming deck; it counts
  // again for each deck once that deck's fade is over.
  if (!autoCrossfade) MoveCrossfader(CrossfaderTowards(side));
  deck(kLeft).ApplyVolume();
  deck(kRight).ApplyVolume();
  HurryTicks();
}

void AutoMix::GoOnAfter(Side side, MySoundSource* ended) {
  // A track the queue began at the hand-over goes on when it is what follows now;
  // otherwise it stops, whichever way this returns.
  struct Unclaimed {
    QueuedHandover& queue;
    ~Unclaimed() { queue.Cancel(); }
  } unclaimed{queue_};
  if (!MixGoesOn(side)) return;
  if (deck(OtherOf(side)).Plays()) return;
  // The mix ends after the marked track, or when nothing follows.
  ended_ = true;
  if (ended && ended->stopAfter) return;
  Side nextSide = kLeft;
  const StartOrigin origin(*this, StartedBy::kAutomatic);
  if (MySoundSource* next = choice_.NextAfterEnd(side, &nextSide)) {
    if (queue_.Claim(next, nextSide)) takeOver_ = next;
    Play(nextSide, next, settings_.modes.autoCrossfade);
    takeOver_ = nullptr;
  }
}

// ---- hand-overs without a gap ----

namespace {
// How long before its hand-over a track's successor is queued: its decoder opens and
// fills meanwhile (a MIDI file's soundfont loads, a busy machine decodes slowly). Ticks
// come at least once a second, so the queue is made 2 to 3 s ahead.
constexpr long kQueueAheadMs = 3000;
}  // namespace

bool AutoMix::PlanQueue(Side side, long r, QueuedHandover::Plan* plan) {
  MySoundSource* track = deck(side).Voice();
  if (!track || r > kQueueAheadMs || track->stopAfter) return false;
  // As GoOnAfter goes on: automatic crossfade, or player mode's left deck, with the other
  // deck silent; and no hand-over of "fade now" under way.
  if (!MixGoesOn(side)) return false;
  const Handover& handover = deck(side).HandoverOf();
  if (deck(OtherOf(side)).Plays() || handover.outEndMs >= 0 || handover.fadesWithoutAuto)
    return false;
  const NextPick pick = PickNextAfterEnd(choice_.Describe(), side);
  if (pick.side == 0) return false;
  const Side nextSide = PickedSide(pick);
  MySoundSource* next = wiring_.playlists.At(nextSide, pick.row);
  // A track that is a deck's own (the one ending, or one not ticked since it ended) is
  // started as before; so is one whose fade-in would start it early.
  if (!next || next == deck(kLeft).Voice() || next == deck(kRight).Voice()) return false;
  const DeckPlayer& incoming = deck(nextSide);
  if (incoming.FadesRun() && incoming.Fade(true).length > 0) return false;
  wiring_.playlists.Settle(next);
  // Its level is known before it is queued; one not measured yet is measured first and
  // queued at a later tick (or started as before, when that comes too late).
  const DeckModes& modes = settings_.modes;
  const analysis::Loudness* known = wiring_.loudness.Measured(next->GetPath());
  if (!known && modes.levels.matchLevels) {
    wiring_.loudness.MeasureFirst(next->GetPath());
    return false;
  }
  const analysis::StartPlan start = analysis::PlanStart(known, modes.levels, modes.autoCrossfade);
  if (start.skip) return false;
  plan->outgoing = track;
  plan->outSide = side;
  plan->next = next;
  plan->nextSide = nextSide;
  // Where the tick would see the track's music over (MusicOver), also when that is its
  // reported length: a decoder may deliver padding of silence beyond it. Else where it
  // runs dry.
  plan->atFrame = -1;
  const analysis::Loudness* ending = wiring_.loudness.Measured(track->GetPath());
  // At the outro the next track starts early, over the outgoing's fade: no queue.
  if (analysis::OutroStartMs(ending, modes.levels) >= 0) return false;
  if (wiring_.port.EndsAtLastSound(track) && modes.autoCrossfade &&
      modes.levels.mixPoint != analysis::MixPoint::kEnd && ending && !ending->silent)
    plan->atFrame = std::max<int64_t>(0, ending->lastSoundFrame);
  plan->fromFrame = start.startFrame;
  plan->level = start.gain;
  plan->volume =
      DeckVolume(incoming.Volume(),
                 CrossfaderFactor(nextSide == kLeft, settings_.crossfader, incoming.FadesRun()));
  return true;
}

void AutoMix::QueueStep(Side side, long r) {
  QueuedHandover::Plan plan;
  if (PlanQueue(side, r, &plan)) queue_.Arm(plan);
  else if (queue_.Outgoing() == deck(side).Voice()) queue_.Cancel();
}

bool AutoMix::HandoverStep(Side side, long t) {
  Handover& handover = deck(side).HandoverOf();
  if (HandoverOutDone(handover, t)) {
    Stop(side, EndedBy::kHandOver);
    // The incoming track may be gone meanwhile (player mode emptied its playlist): the
    // mix then goes on as after the end of a track.
    GoOnAfter(side);
    return true;
  }
  if (handover.fadesWithoutAuto && handover.outEndMs < 0 && t >= deck(side).Fade(true).length) {
    handover.fadesWithoutAuto = false;
    deck(side).ApplyVolume();
  }
  return false;
}

AutoMix::Previous AutoMix::PreviousChoice() const {
  const std::optional<Side> lead = Leading();
  if (!lead) return {};
  const Side side = *lead;
  MySoundSource* track = deck(side).Voice();
  // A track moved into the other playlist has no previous row on this deck.
  if (!wiring_.playlists.Holds(side, track)) return {};
  if (track->listIndex > 0) return {side, wiring_.playlists.At(side, track->listIndex - 1)};
  // On its deck's first row the track before it in the mix is the one the other deck
  // handed over from: that one again, on its own deck.
  const Side other = OtherOf(side);
  MySoundSource* before = deck(other).Current();
  if (!settings_.modes.mixer || !wiring_.playlists.Holds(other, before)) return {};
  return {other, before};
}

bool AutoMix::PlayPreviousRow() {
  const Previous previous = PreviousChoice();
  return previous.track && Play(previous.side, previous.track);
}

bool AutoMix::CanGoNext() const {
  const std::optional<Side> lead = Leading();
  if (!lead) return false;
  // As FadeNow chooses.
  if (!settings_.modes.mixer) return choice_.Peek(kLeft, false) != 0;
  return choice_.Peek(*lead, true) != 0;
}

bool AutoMix::CanGoPrevious() const { return PreviousChoice().track != nullptr; }

void AutoMix::SetPaused(bool paused) {
  if (paused && !Leading()) return;  // nothing to hold
  if (paused == paused_) return;
  paused_ = paused;
  wiring_.port.PauseAll(paused);
  // The time held does not count as silence.
  if (!paused) {
    watchdog_.Started(watch_->NowMs());
    for (Side side : {kLeft, kRight}) deck(side).Hurry();
  }
  wiring_.view.PauseShown(paused);
  wiring_.view.DesktopChanged();
}

bool AutoMix::Resume(Side side) {
  if (!paused_ || !deck(side).Plays()) return false;
  SetPaused(false);
  return true;
}

void AutoMix::SetAutoCrossfade(bool on) {
  settings_.modes.autoCrossfade = on;
  if (settings_.modes.mixer) {
    if (deck(kLeft).Plays()) {
      MoveCrossfader(CrossfaderMove::kToLeft);
    } else if (deck(kRight).Plays()) {
      MoveCrossfader(CrossfaderMove::kToRight);
    } else {
      MoveCrossfader(CrossfaderMove::kToCentre);
    }
  } else {
    ResetFadeTypes();
    MoveCrossfader(CrossfaderMove::kToLeft);
  }
  HurryTicks();
}
