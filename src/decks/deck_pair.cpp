#include "decks/deck_pair.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "audio/decoder.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/widgets/ids.h"
#include "rules/mix/tick_plan.h"

namespace {

bool Sounds(MySoundSource* track) { return track && track->IsPlaying(); }

// The program's clock and output.
class SteadyWatch : public MixWatch {
 public:
  long NowMs() const override {
    using namespace std::chrono;
    return static_cast<long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  bool OutputStopped() const override { return zarbel::audio::OutputStalled(); }
};

SteadyWatch& DefaultWatch() {
  static SteadyWatch watch;
  return watch;
}

// What the file at `path` looks like now: its size and modification time, 0 when it is
// not there (or not a regular file).
long long FileStamp(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<long long>(info.st_size) * 1000003LL ^
         (static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec);
}

}  // namespace

DeckPair::DeckPair(TickClock& clock, DeckPlaylists& playlists, const LoudnessLookup& loudness,
                   DeckEvents& events)
    : watch_(&DefaultWatch()),
      clock_(clock),
      playlists_(playlists),
      loudness_(loudness),
      events_(events) {
  SetCrossfaderRange(crossfader_.min, crossfader_.max);
}

// ---- transport ----

bool DeckPair::Plays(Side side) const { return Sounds(deck(side).voice); }

bool DeckPair::Play(Side side, MySoundSource* track, bool automatic) {
  DeckState& d = deck(side);
  if (!track) return false;
  // The track a hand-over's queue already began goes on; any other start ends the queue.
  const bool running = track == takeOver_;
  if (!running) queue_.Cancel();
  playlists_.Settle(track);  // an entry still being probed opens now
  SetPaused(false);
  // A deck that started a track stops it, also one that ended and was not ticked yet:
  // its row loses the playing look. The other deck gives up this very track.
  if (d.voice) Stop(side);
  if (deck(OtherOf(side)).voice == track) Stop(OtherOf(side));

  d.current = track;
  d.voice = track;
  if (!running) track->Stop();
  StartTicks(side);
  events_.TrackShown(side, track);
  const analysis::StartPlan plan = PlanLevel(side, track, automatic);
  // A failed start leaves the deck ticking: its next tick stops it and moves on. A
  // silent track is refused the same way.
  StartedBy how = origin_;
  if (how == StartedBy::kHand && automatic) how = StartedBy::kAutomatic;
  events_.PlayStarted({side, track, how, plan.gain});
  d.reported = true;
  d.startMs = plan.startMs;
  if (plan.skip) {
    ReportEnd(side, track, EndedBy::kFailed, "no sound in the file");
    return false;
  }
  track->SetLevel(plan.gain);
  if (!running && track->Play(0, plan.startMs) != 0) {
    ReportEnd(side, track, EndedBy::kFailed, FileFailure(track));
    MarkUnplayable(track);
    return false;
  }
  watchdog_.Started(watch_->NowMs());
  d.startedAt = ++starts_;
  ApplyVolume(side);
  events_.PlayShown(side, true);
  MarkTrack(side, track, true);
  events_.DesktopChanged();
  ShowRunOut();
  return true;
}

void DeckPair::ReportEnd(Side side, MySoundSource* voice, EndedBy how, const std::string& reason) {
  DeckState& d = deck(side);
  if (!d.reported) return;
  d.reported = false;
  // A track that ended by itself is heard to its end; otherwise to where it stands now.
  const bool ended = !voice->IsPlaying();
  if (how == EndedBy::kStopped && ended) how = EndedBy::kEnd;
  // A failed play was heard up to where it stands (nothing, when it never started).
  const long at = how == EndedBy::kFailed ? std::max(d.startMs, static_cast<long>(voice->GetTime()))
                  : ended                 ? voice->GetLength()
                                          : voice->GetTime();
  events_.PlayEnded({side, voice, how, reason, std::max(0L, at - d.startMs)});
}

void DeckPair::Stop(Side side, EndedBy how, const std::string& reason) {
  DeckState& d = deck(side);
  MySoundSource* voice = d.voice;
  if (!voice) return;
  if (voice == queue_.Outgoing()) queue_.Cancel();
  ReportEnd(side, voice, how, reason);
  d.voice = nullptr;
  voice->Stop();
  events_.PlayShown(side, false);
  MarkTrack(side, voice, false);
  ShowFade(side, true, true);
  ShowFade(side, false, true);
  if (d.ticking) {
    StopTicks(side);
    events_.TrackShown(side, nullptr);
  }
  Stopped(side);
}

void DeckPair::Stopped(Side side) {
  deck(side).handover = Handover{};
  // A pause ends with the last deck that it held.
  if (paused_ && LeadingDeck() == 0) SetPaused(false);
  events_.DesktopChanged();
  ShowRunOut();
}

void DeckPair::MarkTrack(Side side, MySoundSource* track, bool playing) {
  for (Side list : {side, OtherOf(side)}) {
    if (playlists_.Holds(list, track)) {
      events_.RowMarked(list, track->listIndex, playing);
      return;
    }
  }
}

void DeckPair::StartTicks(Side side) {
  deck(side).ticking = true;
  if (!clock_.Armed(side)) ArmTick(side, kFastTickMs);
}

void DeckPair::StopTicks(Side side) {
  deck(side).ticking = false;
  clock_.Disarm(side);
}

void DeckPair::ArmTick(Side side, int ms) {
  if (!deck(side).ticking) return;
  deck(side).tickDelay = ms;
  clock_.Arm(side, ms);
}

void DeckPair::PlanNextTick(Side side, long t, long lengthMs, long toHandOverMs) {
  const DeckState& d = deck(side);
  TickMoment moment;
  moment.t = t;
  moment.lengthMs = lengthMs;
  moment.toHandOverMs = toHandOverMs;
  moment.fadeInMs = d.fadeIn.length;
  moment.leadMs = std::max(FadeOutOf(side).lengthMs, deck(OtherOf(side)).fadeIn.length);
  moment.busy = d.handover.outEndMs >= 0 || d.handover.fadesWithoutAuto;
  // The tick lands on the other deck's early start, so that it begins where it is due,
  // and on the end of a hand-over's fade-out.
  if (modes_.autoCrossfade && d.voice && !Plays(OtherOf(side)) && !EndsMix(side))
    moment.dueMs = StartDueInMs(side, t, toHandOverMs);
  if (d.handover.outEndMs >= 0) {
    const long outDue = d.handover.outEndMs - t;
    if (outDue > 0 && (moment.dueMs <= 0 || outDue < moment.dueMs)) moment.dueMs = outDue;
  }
  ArmTick(side, NextTickDelay(moment));
}

void DeckPair::HurryTicks() {
  for (Side side : {kLeft, kRight}) {
    const DeckState& d = deck(side);
    if (d.ticking && (!clock_.Armed(side) || d.tickDelay > kFastTickMs)) ArmTick(side, kFastTickMs);
  }
  ShowRunOut();
}

void DeckPair::Tick(Side side) {
  DeckState& d = deck(side);
  if (!d.ticking) return;  // a late tick of a deck that has stopped
  // Whatever path the tick takes, a deck that still plays has its next tick armed.
  struct NextTickGuard {
    DeckPair& pair;
    Side side;
    ~NextTickGuard() {
      if (pair.deck(side).ticking && !pair.clock_.Armed(side)) pair.ArmTick(side, kFastTickMs);
    }
  } guard{*this, side};

  MySoundSource* track = d.voice;
  if (!track) {
    // The deck's track was removed before this tick.
    StopTicks(side);
    events_.PlayShown(side, false);
    events_.TrackShown(side, nullptr);
    return;
  }

  // With the silence-aware hand-over a track's silent tail counts as ended. Looked at
  // before the queue: a track seen to have ended at its queue's frame was followed there,
  // at its hand-over point, which is no early end.
  const bool over = !track->IsPlaying() || MusicOver(track);
  const bool followed = queue_.TookOver(track);
  if (followed || over) {
    if (followed || track->IsPlaying() || !EndedEarly(side, track)) Stop(side, EndedBy::kEnd);
    GoOnAfter(side, track);
    return;
  }
  if (WatchStep(side)) return;

  const long t = track->GetTime();
  if (HandoverStep(side, t)) return;
  const TickReadout readout = ReadoutAt(t, track->GetLength());
  const long r = track->stream || track->song ? HandOverRemaining(track, t) : readout.remainingMs;
  if (track->stream && FadesRun(side)) FadeStep(side, t, r);
  if (track->stream && modes_.autoCrossfade) EarlyStartStep(side, r);
  QueueStep(side, r);
  events_.Readout(side, readout);
  if (LeadingDeck() == side) ShowRunOut();
  events_.Ticked(side);
  events_.DesktopChanged();
  PlanNextTick(side, t, track->GetLength(), r);
  // The watchdog's limit is kept to the tick, not to the next one after it. A limit that
  // has passed was looked at in this tick already (and left alone: the mix's last track).
  const long due = MixGoesOn(side) ? watchdog_.DueInMs(watch_->NowMs()) : -1;
  if (due > 0 && due < d.tickDelay) ArmTick(side, static_cast<int>(std::max(due, 10L)));
}

const char* DeckPair::FileFailure(MySoundSource* track) {
  return zarbel::audio::IsRegularFile(track->GetPath()) ? kNotDecodable : kFileNotFound;
}

void DeckPair::MarkUnplayable(MySoundSource* track) {
  // Songs and CD tracks read no file of their own that could come back.
  if (track->IsCdTrack()) return;
  track->unplayable = true;
  track->unplayableStamp = FileStamp(track->GetPath());
  for (Side list : {kLeft, kRight}) {
    if (playlists_.Holds(list, track)) events_.RowUnplayable(list, track->listIndex, true);
  }
}

bool DeckPair::EndedEarly(Side side, MySoundSource* track) {
  if (!track->stream || track->IsCdTrack()) return false;
  const long at = track->GetTime();
  // Nothing heard of a track that has a length: the file went, or its decoder could not
  // begin; however short the track, that is no end.
  const bool nothing = at <= deck(side).startMs && track->GetLength() > 0;
  if (!nothing && !StoppedEarly(at, track->GetLength())) return false;
  const bool gone = !zarbel::audio::IsRegularFile(track->GetPath());
  const std::string reason = gone      ? kFileNotFound
                             : nothing ? kNotDecodable
                                       : EndedEarlyReason(at, track->GetLength());
  Stop(side, EndedBy::kFailed, reason);
  if (gone || nothing) MarkUnplayable(track);
  return true;
}

bool DeckPair::WatchStep(Side side) {
  if (!MixGoesOn(side) || paused_) return false;
  DeckSound sound[2];
  for (Side s : {kLeft, kRight}) {
    MySoundSource* voice = deck(s).voice;
    DeckSound& look = sound[s == kLeft ? 0 : 1];
    look.plays = Sounds(voice);
    if (!look.plays) continue;
    look.positionMs = voice->GetTime();
    look.quietMs = voice->QuietMs();
  }
  const Watchdog::Verdict verdict = watchdog_.Look(watch_->NowMs(), sound);
  if (verdict == Watchdog::Verdict::kFine) return false;
  // Only while tracks remain: the mix's last track, or one that ends the mix, is left
  // to end as it will.
  const int lead = LeadingDeck();
  const Side leading = lead == kRight ? kRight : lead == kLeft ? kLeft : side;
  MySoundSource* track = deck(leading).voice;
  if (EndsMix(leading) || PickNextAfterEnd(Describe(), leading).side == 0) return false;
  const std::string reason = verdict == Watchdog::Verdict::kStalled && watch_->OutputStopped()
                                 ? std::string(kOutputStopped)
                                 : SilenceReason(watchdog_.Limit());
  for (Side s : {OtherOf(leading), leading}) {
    if (Sounds(deck(s).voice)) Stop(s, EndedBy::kFailed, reason);
  }
  GoOnAfter(leading, track);
  return true;
}

bool DeckPair::Seek(Side side, long ms) {
  MySoundSource* track = deck(side).voice;
  if (!Sounds(track) || !track->stream) return false;
  if (!FSOUND_Stream_SetTime(track->stream, static_cast<int>(ms))) return false;
  // The fades follow the new position at once.
  ApplyVolume(side);
  HurryTicks();
  return true;
}

TwoDecks DeckPair::Describe() const {
  TwoDecks decks;
  for (Side side : {kLeft, kRight}) {
    DeckRows& rows = decks.deck[side - 1];
    rows.selected = playlists_.FirstSelected(side);
    // A current track moved into the other playlist has no row on its own deck.
    MySoundSource* current = deck(side).current;
    rows.current = playlists_.Holds(side, current) ? current->listIndex : -1;
    rows.count = playlists_.Count(side);
  }
  decks.loop = modes_.loop;
  return decks;
}

MySoundSource* DeckPair::ApplyPick(const NextPick& pick) {
  if (pick.side == 0) return nullptr;
  const Side side = pick.side == kLeft ? kLeft : kRight;
  MySoundSource* track = playlists_.At(side, pick.row);
  if (pick.makesCurrent) deck(side).current = track;
  return track;
}

template <typename PickFn>
NextPick DeckPair::PassOverUnplayable(PickFn pick) {
  TwoDecks rows = Describe();
  NextPick next = pick(rows);
  // Each row is passed over at most once; in loop mode the choice would come round again.
  for (int left = rows.deck[0].count + rows.deck[1].count; next.side != 0; --left) {
    MySoundSource* track = playlists_.At(next.side == kLeft ? kLeft : kRight, next.row);
    if (!track || !track->unplayable) return next;
    if (left == 0) break;  // every row is unplayable
    if (FileStamp(track->GetPath()) != track->unplayableStamp) {
      track->unplayable = false;  // the file is back, or another one took its place
      events_.RowUnplayable(next.side == kLeft ? kLeft : kRight, next.row, false);
      return next;
    }
    // As if it had been played: the rows after it come next.
    DeckRows& deckRows = rows.deck[next.side - 1];
    if (deckRows.selected == next.row) deckRows.selected = -1;
    deckRows.current = next.row;
    next = pick(rows);
  }
  return {};
}

MySoundSource* DeckPair::NextOnDeck(Side side) {
  return ApplyPick(
      PassOverUnplayable([side](const TwoDecks& rows) { return PickNextOnDeck(rows, side); }));
}

MySoundSource* DeckPair::NextAfterEnd(Side ended, Side* nextSide) {
  const NextPick pick =
      PassOverUnplayable([ended](const TwoDecks& rows) { return PickNextAfterEnd(rows, ended); });
  *nextSide = pick.side == kLeft ? kLeft : kRight;
  return ApplyPick(pick);
}

void DeckPair::EntryGoes(MySoundSource* track, MySoundSource* successor) {
  if (queue_.Involves(track)) queue_.Cancel();
  for (Side side : {kLeft, kRight}) {
    DeckState& d = deck(side);
    if (d.voice == track) {
      if (track->IsPlaying()) {
        Stop(side);
      } else {
        ReportEnd(side, track, EndedBy::kEnd);
        d.voice = nullptr;  // ended and not ticked yet: the tick finds nothing to end
      }
    }
    if (d.current == track) d.current = successor;
  }
}

// ---- fades, volumes ----

void DeckPair::SetCrossfaderRange(int min, int max) {
  crossfader_.min = min;
  crossfader_.max = max;
  curves_ = std::make_unique<FadeCurves>(BuildFadeTables(max - min));
}

void DeckPair::SetCrossfaderValue(int value) {
  crossfader_.value = value;
  ApplyVolume(kLeft);
  ApplyVolume(kRight);
}

void DeckPair::MoveCrossfader(int code) {
  const int value = CrossfaderTarget(code, crossfader_);
  events_.CrossfaderMoved(value);
  SetCrossfaderValue(value);
}

void DeckPair::SetDeckVolume(Side side, int value) {
  deck(side).volume = value;
  ApplyVolume(side);
}

bool DeckPair::FadesRun(Side side) const {
  const Handover& handover = deck(side).handover;
  return modes_.autoCrossfade || handover.fadesWithoutAuto || handover.outEndMs >= 0;
}

FadeSetting DeckPair::FadeOutOf(Side side) const {
  const DeckState& d = deck(side);
  if (d.handover.outEndMs >= 0) return {d.handover.outType, d.handover.outLength};
  // At the outro the next track starts and this one fades out over the rest, to its last
  // sound: with the deck's curve, or a straight one when the deck's is flat (no fade).
  const long outro = d.voice ? OutroOf(d.voice) : -1;
  if (outro >= 0) {
    const long rest = HandOverRemaining(d.voice, outro);
    return {d.fadeOut.type != 0 ? d.fadeOut.type : 1, static_cast<int>(std::max(1L, rest))};
  }
  return {d.fadeOut.type, d.fadeOut.length};
}

FadeStepResult DeckPair::DeckFades(Side side, long t, long r) const {
  const DeckState& d = deck(side);
  return ComputeFadeStep(*curves_, {d.fadeIn.type, d.fadeIn.length}, FadeOutOf(side), t,
                         HandoverRemaining(d.handover, t, r));
}

void DeckPair::ApplyVolume(Side side) {
  const DeckState& d = deck(side);
  // While a deck's fades run (automatic crossfade, or a hand-over by "fade now") they shape
  // its level as automatic crossfade does: the crossfader is left out until they are over.
  const double factor = CrossfaderFactor(side == kLeft, crossfader_, FadesRun(side));
  MySoundSource* track = d.voice;
  if (!track) return;
  int volume = DeckVolume(d.volume, factor);
  // Inside a fade window the fade decides, also between two ticks: a track that starts a
  // fade-in begins silent instead of at its slider volume until the deck's first tick, and
  // a seek or a slider move during a fade does not jump to the slider volume.
  if (FadesRun(side) && track->stream) {
    const long t = track->GetTime();
    volume = FadedVolume(DeckFades(side, t, HandOverRemaining(track, t)), volume);
  }
  track->SetVolume(volume);
}

void DeckPair::FadeStep(Side side, long t, long r) {
  DeckState& d = deck(side);
  const FadeStepResult step = DeckFades(side, t, r);
  // A fade scales the deck's own level (fades run only with automatic crossfade, where
  // the crossfader leaves the deck slider as it is).
  if ((step.inRuns || step.outRuns) && d.voice) {
    d.voice->SetVolume(FadedVolume(step, DeckVolume(d.volume, 1.0)));
  }
  ShowFade(side, true, !step.inRuns);
  ShowFade(side, false, !step.outRuns);
  // Outside both windows the deck plays at its own volume again; otherwise the last
  // fade-in tick (252 of 255 on a 5 s linear fade) would stay until the slider moved.
  if (!step.inRuns && !step.outRuns) ApplyVolume(side);
}

void DeckPair::ShowFade(Side side, bool fadeIn, bool resting) {
  // Player mode shows no fade pictures.
  if (!modes_.mixer) return;
  DeckFade& fade = Fade(side, fadeIn);
  if (resting) {
    if (!fade.active) return;
    fade.active = false;
    events_.FadeShown(side, fadeIn, fade.type, false);
    return;
  }
  // Every tick of a running fade: the type may have changed since the last one.
  fade.active = true;
  events_.FadeShown(side, fadeIn, fade.type, true);
}

void DeckPair::ResetFadeTypes() {
  for (Side side : {kLeft, kRight}) {
    for (bool fadeIn : {true, false}) {
      Fade(side, fadeIn).type = 0;
      events_.FadeShown(side, fadeIn, 0, false);
    }
  }
}

long DeckPair::StartDueInMs(Side side, long t, long r) const {
  const long outro = OutroOf(deck(side).voice);
  if (outro >= 0) return outro - t;
  // Due once less than the other deck's fade-in remains.
  return r - deck(OtherOf(side)).fadeIn.length + 1;
}

void DeckPair::EarlyStartStep(Side side, long r) {
  const Side other = OtherOf(side);
  MySoundSource* track = deck(side).voice;
  const long t = track ? track->GetTime() : 0;
  if (StartDueInMs(side, t, r) > 0 || EndsMix(side)) return;
  // Either deck wakes the other, also one that never played: the first hand-over
  // overlaps its fades like every later one. The other deck's own rows say what comes.
  if (Plays(other)) return;
  if (MySoundSource* next = NextOnDeck(other)) Play(other, next, true);
}

// ---- levels ----

long DeckPair::HandOverRemaining(MySoundSource* track, long t) const {
  const analysis::Loudness* known = loudness_.Measured(track->GetPath());
  const long length = track->GetLength();
  if (known && modes_.levels.mixPoint != analysis::MixPoint::kEnd && !known->silent)
    return analysis::HandOverEndMs(known, modes_.levels, length) - t;
  return length >= 1 ? length - t : 0;
}

long DeckPair::OutroOf(MySoundSource* track) const {
  if (!track || !track->stream) return -1;
  return analysis::OutroStartMs(loudness_.Measured(track->GetPath()), modes_.levels);
}

long DeckPair::HandOverMarkMs(Side side) const {
  MySoundSource* track = deck(side).voice;
  if (!modes_.autoCrossfade || !track || !track->stream || track->GetLength() <= 0) return -1;
  const long outro = OutroOf(track);
  if (outro >= 0) return outro;
  return std::max(0L, HandOverRemaining(track, 0) - deck(OtherOf(side)).fadeIn.length);
}

long DeckPair::RunMs(MySoundSource* track) const {
  if (track->unplayable) return 0;  // passed over while it cannot be played
  if (track->GetLength() <= 0) return -1;
  const analysis::StartPlan plan =
      analysis::PlanStart(loudness_.Measured(track->GetPath()), modes_.levels, true);
  if (plan.skip) return 0;  // a silent track is passed over
  return std::max(0L, HandOverRemaining(track, 0) - plan.startMs);
}

long DeckPair::RunOutroMs(MySoundSource* track) const {
  const long outro = OutroOf(track);
  if (outro < 0 || track->GetLength() <= 0) return -1;
  const analysis::StartPlan plan =
      analysis::PlanStart(loudness_.Measured(track->GetPath()), modes_.levels, true);
  return std::max(0L, outro - plan.startMs);
}

RunOut DeckPair::PlanRunOut() const {
  RunState state;
  state.decks = Describe();
  for (Side side : {kLeft, kRight}) {
    std::vector<RunRow>& rows = state.rows[side - 1];
    rows.resize(static_cast<std::size_t>(playlists_.Count(side)));
    for (int row = 0; row < playlists_.Count(side); ++row) {
      MySoundSource* track = playlists_.At(side, row);
      rows[static_cast<std::size_t>(row)] = {RunMs(track), track->stopAfter, RunOutroMs(track)};
    }
    state.fadeInMs[side - 1] = deck(side).fadeIn.length;
  }
  state.leading = LeadingDeck();
  state.autoCrossfade = modes_.autoCrossfade;
  state.mixer = modes_.mixer;
  // Where each playing deck hands over: its hand-over's early fade-out, or its own end.
  auto left = [this](Side side) {
    MySoundSource* track = deck(side).voice;
    const long t = track->GetTime();
    const long r = track->stream ? HandOverRemaining(track, t) : track->GetLength() - t;
    return std::max(0L, HandoverRemaining(deck(side).handover, t, r));
  };
  if (state.leading != 0) {
    const Side leading = state.leading == kLeft ? kLeft : kRight;
    state.leadingLeftMs = left(leading);
    // A hand-over of "fade now" under way has taken the place of the outro.
    MySoundSource* track = deck(leading).voice;
    const long outro = OutroOf(track);
    if (outro >= 0 && deck(leading).handover.outEndMs < 0)
      state.leadingOutroLeftMs = std::max(0L, outro - track->GetTime());
    if (Plays(OtherOf(leading))) state.otherLeftMs = left(OtherOf(leading));
  }
  return ::PlanRunOut(std::move(state));
}

void DeckPair::ShowRunOut() { events_.RunOutShown(PlanRunOut()); }

void DeckPair::SetStopAfter(MySoundSource* track, bool on) {
  if (!track || track->stopAfter == on) return;
  track->stopAfter = on;
  ShowRunOut();
}

bool DeckPair::EndsMix(Side side) const {
  const MySoundSource* track = deck(side).voice;
  return track && track->stopAfter;
}

bool DeckPair::MusicOver(MySoundSource* track) const {
  if ((!track->stream && !track->song) || !modes_.autoCrossfade ||
      modes_.levels.mixPoint == analysis::MixPoint::kEnd)
    return false;
  const analysis::Loudness* known = loudness_.Measured(track->GetPath());
  // Positions read in whole milliseconds: the first one wholly past the last sound's frame,
  // where its queue has followed it.
  return known && !known->silent && track->GetTime() >= known->SoundOverMs();
}

analysis::StartPlan DeckPair::PlanLevel(Side side, MySoundSource* track, bool automatic) {
  const std::string& path = track->GetPath();
  const analysis::Loudness* known = loudness_.Measured(path);
  if (!known && modes_.levels.matchLevels) {
    loudness_.MeasureFirst(path);
    known = loudness_.Measured(path);  // measured at once
  }
  analysis::StartPlan plan = analysis::PlanStart(known, modes_.levels, automatic);
  DeckState& d = deck(side);
  d.awaitsLevel = !known && modes_.levels.matchLevels && track->AwaitLevel(analysis::kPlanWaitMs);
  if (d.awaitsLevel) plan.gain = analysis::ProvisionalGain(modes_.levels);
  else track->AwaitLevel(0);
  MeasureNextInLine();
  return plan;
}

void DeckPair::MeasureNextInLine() {
  const TwoDecks rows = Describe();
  for (Side side : {kLeft, kRight}) {
    const NextPick pick = PickNextOnDeck(rows, side);
    if (pick.side == 0) continue;
    MySoundSource* next = playlists_.At(side, pick.row);
    if (next && !loudness_.Measured(next->GetPath())) loudness_.MeasureFirst(next->GetPath());
  }
}

void DeckPair::LevelArrived(const std::string& path) {
  for (Side side : {kLeft, kRight}) {
    DeckState& d = deck(side);
    if (!d.voice || d.voice->GetPath() != path) continue;
    if (d.awaitsLevel) {
      d.awaitsLevel = false;
      const analysis::Loudness* known = loudness_.Measured(path);
      // A track that could not be measured keeps the provisional gain; it starts now.
      d.voice->SetLevel(known ? analysis::PlanStart(known, modes_.levels, false).gain
                              : analysis::ProvisionalGain(modes_.levels));
    }
    HurryTicks();
  }
}

// ---- fade now, pause, modes ----

int DeckPair::LeadingDeck() const {
  return ::LeadingDeck({Plays(kLeft), deck(kLeft).startedAt},
                       {Plays(kRight), deck(kRight).startedAt});
}

void DeckPair::FadeNow() {
  const int lead = LeadingDeck();
  if (lead == 0) return;
  const StartOrigin origin(*this, StartedBy::kFadeNow);
  const Side leading = lead == kLeft ? kLeft : kRight;
  MySoundSource* outgoing = deck(leading).voice;
  const long t = outgoing->GetTime();
  Side side = kLeft;
  MySoundSource* next = nullptr;
  // Player mode plays the left playlist from top to bottom: its next row, at once.
  if (!modes_.mixer) {
    next = NextOnDeck(kLeft);
  } else {
    // The other deck is preferred; the same deck goes on when the other has nothing.
    next = NextAfterEnd(leading, &side);
  }
  // On the same deck the outgoing track makes way at once: a cut.
  if (next && side == leading) Stop(leading, EndedBy::kHandOver);
  if (!next || !Play(side, next, true) || side == leading) return;

  const bool autoCrossfade = modes_.autoCrossfade;
  deck(side).handover.fadesWithoutAuto = !autoCrossfade;
  const int outLength = deck(leading).fadeOut.length;
  // Songs take no fades: theirs is a cut, as is a fade-out of no length.
  if (outLength <= 0 || !outgoing->stream) {
    Stop(leading, EndedBy::kHandOver);
  } else {
    deck(leading).handover = {t + outLength, !autoCrossfade, deck(leading).fadeOut.type, outLength};
  }
  // Without automatic crossfade the crossfader goes over to the incoming deck; it counts
  // again for each deck once that deck's fade is over.
  if (!autoCrossfade) MoveCrossfader(side);
  ApplyVolume(kLeft);
  ApplyVolume(kRight);
  HurryTicks();
}

void DeckPair::GoOnAfter(Side side, MySoundSource* ended) {
  // A track the queue began at the hand-over goes on when it is what follows now;
  // otherwise it stops, whichever way this returns.
  struct Unclaimed {
    QueuedHandover& queue;
    ~Unclaimed() { queue.Cancel(); }
  } unclaimed{queue_};
  if (!MixGoesOn(side)) return;
  if (ended && ended->stopAfter) return;  // the mix ends after the marked track
  if (Plays(OtherOf(side))) return;
  Side nextSide = kLeft;
  const StartOrigin origin(*this, StartedBy::kAutomatic);
  if (MySoundSource* next = NextAfterEnd(side, &nextSide)) {
    if (queue_.Claim(next, nextSide)) takeOver_ = next;
    Play(nextSide, next, modes_.autoCrossfade);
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

bool DeckPair::PlanQueue(Side side, long r, QueuedHandover::Plan* plan) {
  MySoundSource* track = deck(side).voice;
  if (!track || r > kQueueAheadMs || track->stopAfter) return false;
  // As GoOnAfter goes on: automatic crossfade, or player mode's left deck, with the other
  // deck silent; and no hand-over of "fade now" under way.
  if (!MixGoesOn(side)) return false;
  if (Plays(OtherOf(side)) || deck(side).handover.outEndMs >= 0 ||
      deck(side).handover.fadesWithoutAuto)
    return false;
  const NextPick pick = PickNextAfterEnd(Describe(), side);
  if (pick.side == 0) return false;
  const Side nextSide = pick.side == kLeft ? kLeft : kRight;
  MySoundSource* next = playlists_.At(nextSide, pick.row);
  // A track that is a deck's own (the one ending, or one not ticked since it ended) is
  // started as before; so is one whose fade-in would start it early.
  if (!next || next == deck(kLeft).voice || next == deck(kRight).voice) return false;
  if (FadesRun(nextSide) && deck(nextSide).fadeIn.length > 0) return false;
  playlists_.Settle(next);
  // Its level is known before it is queued; one not measured yet is measured first and
  // queued at a later tick (or started as before, when that comes too late).
  const analysis::Loudness* known = loudness_.Measured(next->GetPath());
  if (!known && modes_.levels.matchLevels) {
    loudness_.MeasureFirst(next->GetPath());
    return false;
  }
  const analysis::StartPlan start = analysis::PlanStart(known, modes_.levels, modes_.autoCrossfade);
  if (start.skip) return false;
  plan->outgoing = track;
  plan->outSide = side;
  plan->next = next;
  plan->nextSide = nextSide;
  // Where the tick would see the track's music over (MusicOver), also when that is its
  // reported length: a decoder may deliver padding of silence beyond it. Else where it
  // runs dry.
  plan->atFrame = -1;
  const analysis::Loudness* ending = loudness_.Measured(track->GetPath());
  // At the outro the next track starts early, over the outgoing's fade: no queue.
  if (analysis::OutroStartMs(ending, modes_.levels) >= 0) return false;
  if ((track->stream || track->song) && modes_.autoCrossfade &&
      modes_.levels.mixPoint != analysis::MixPoint::kEnd && ending && !ending->silent)
    plan->atFrame = std::max<int64_t>(0, ending->lastSoundFrame);
  plan->fromFrame = start.startFrame;
  plan->level = start.gain;
  plan->volume = DeckVolume(deck(nextSide).volume,
                            CrossfaderFactor(nextSide == kLeft, crossfader_, FadesRun(nextSide)));
  return true;
}

void DeckPair::QueueStep(Side side, long r) {
  QueuedHandover::Plan plan;
  if (PlanQueue(side, r, &plan)) queue_.Arm(plan);
  else if (queue_.Outgoing() == deck(side).voice) queue_.Cancel();
}

bool DeckPair::HandoverStep(Side side, long t) {
  Handover& handover = deck(side).handover;
  if (HandoverOutDone(handover, t)) {
    Stop(side, EndedBy::kHandOver);
    // The incoming track may be gone meanwhile (player mode emptied its playlist): the
    // mix then goes on as after the end of a track.
    GoOnAfter(side);
    return true;
  }
  if (handover.fadesWithoutAuto && handover.outEndMs < 0 && t >= deck(side).fadeIn.length) {
    handover.fadesWithoutAuto = false;
    ApplyVolume(side);
  }
  return false;
}

bool DeckPair::PlayPreviousRow() {
  const int lead = LeadingDeck();
  if (lead == 0) return false;
  const Side side = lead == kLeft ? kLeft : kRight;
  MySoundSource* track = deck(side).voice;
  // A track moved into the other playlist has no previous row on this deck.
  if (!playlists_.Holds(side, track) || track->listIndex <= 0) return false;
  return Play(side, playlists_.At(side, track->listIndex - 1));
}

void DeckPair::SetPaused(bool paused) {
  if (paused && LeadingDeck() == 0) return;  // nothing to hold
  if (paused == paused_) return;
  paused_ = paused;
  FSOUND_SetPaused(FSOUND_ALL, paused);
  // The time held does not count as silence.
  if (!paused) watchdog_.Started(watch_->NowMs());
  events_.PauseShown(paused);
  events_.DesktopChanged();
}

bool DeckPair::Resume(Side side) {
  if (!paused_ || !Plays(side)) return false;
  SetPaused(false);
  return true;
}

void DeckPair::SetAutoCrossfade(bool on) {
  modes_.autoCrossfade = on;
  if (modes_.mixer) {
    if (Plays(kLeft)) {
      MoveCrossfader(kLeft);
    } else if (Plays(kRight)) {
      MoveCrossfader(kRight);
    } else {
      MoveCrossfader(static_cast<int>(ids::SetCenter));
    }
  } else {
    ResetFadeTypes();
    MoveCrossfader(kLeft);
  }
  HurryTicks();
}
