// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/deck_player.h"

#include <algorithm>

#include "audio/sound_source.h"
#include "decks/sound_port.h"
#include "rules/mix/tick_plan.h"

bool DeckPlayer::Plays() const { return wiring_.port.Sounds(voice_); }

void DeckPlayer::SetVolume(int value) {
  volume_ = value;
  ApplyVolume();
}

// ---- transport ----

void DeckPlayer::Load(MySoundSource* track, bool halt) {
  SetCurrent(track);
  voice_ = track;
  if (halt) wiring_.port.Halt(track);
  StartTicks();
  wiring_.view.TrackShown(side_, track);
}

void DeckPlayer::ReportStart(StartedBy how, const analysis::StartPlan& plan) {
  wiring_.reports.PlayStarted({side_, voice_, how, plan.gain});
  reported_ = true;
  startMs_ = plan.startMs;
}

void DeckPlayer::Began(unsigned long count) {
  startedAt_ = count;
  ApplyVolume();
  wiring_.view.PlayShown(side_, true);
  MarkTrack(voice_, true);
}

void DeckPlayer::ReportEnd(EndedBy how, const std::string& reason) {
  if (!reported_ || !voice_) return;
  reported_ = false;
  SoundPort& port = wiring_.port;
  // A track that ended by itself is heard to its end; otherwise to where it stands now.
  const bool ended = !port.Sounds(voice_);
  if (how == EndedBy::kStopped && ended) how = EndedBy::kEnd;
  // A failed play was heard up to where it stands (nothing, when it never started). A track
  // without a known length (a song) that ended stands where it ended.
  const long length = port.LengthMs(voice_);
  const long at = how == EndedBy::kFailed ? std::max(startMs_, port.PositionMs(voice_))
                  : ended && length > 0   ? length
                                          : port.PositionMs(voice_);
  wiring_.reports.PlayEnded({side_, voice_, how, reason, std::max(0L, at - startMs_)});
}

void DeckPlayer::LevelSet(float gain, bool glided) {
  if (reported_) wiring_.reports.PlayLevelSet({side_, gain, glided});
}

MySoundSource* DeckPlayer::Halt(EndedBy how, const std::string& reason) {
  MySoundSource* voice = voice_;
  if (!voice) return nullptr;
  ReportEnd(how, reason);
  voice_ = nullptr;
  wiring_.port.Halt(voice);
  wiring_.view.PlayShown(side_, false);
  MarkTrack(voice, false);
  ShowFade(true, true);
  ShowFade(false, true);
  if (ticking_) {
    StopTicks();
    wiring_.view.TrackShown(side_, nullptr);
  }
  handover_ = Handover{};
  return voice;
}

void DeckPlayer::Forget() {
  ReportEnd(EndedBy::kEnd);
  voice_ = nullptr;  // ended and not ticked yet: the tick finds nothing to end
}

bool DeckPlayer::Over() { return !wiring_.port.Sounds(voice_) || points_.MusicOver(voice_); }

void DeckPlayer::MarkTrack(MySoundSource* track, bool playing) {
  for (Side list : {side_, Other()}) {
    if (wiring_.playlists.Holds(list, track)) {
      wiring_.view.RowMarked(list, track->listIndex, playing);
      return;
    }
  }
}

// ---- ticks ----

void DeckPlayer::StartTicks() {
  ticking_ = true;
  if (!wiring_.clock.Armed(side_)) ArmTick(kFastTickMs);
}

void DeckPlayer::StopTicks() {
  ticking_ = false;
  wiring_.clock.Disarm(side_);
}

void DeckPlayer::ArmTick(int ms) {
  if (!ticking_) return;
  tickDelay_ = ms;
  wiring_.clock.Arm(side_, ms);
}

bool DeckPlayer::TickBegins() {
  if (!ticking_) return false;  // a late tick of a deck that has stopped
  if (voice_) return true;
  // The deck's track was removed before this tick.
  StopTicks();
  wiring_.view.PlayShown(side_, false);
  wiring_.view.TrackShown(side_, nullptr);
  return false;
}

void DeckPlayer::KeepTicking() {
  if (ticking_ && !wiring_.clock.Armed(side_)) ArmTick(kFastTickMs);
}

void DeckPlayer::Hurry() {
  if (ticking_ && (!wiring_.clock.Armed(side_) || tickDelay_ > kFastTickMs)) ArmTick(kFastTickMs);
}

void DeckPlayer::PlanNextTick(long t, long toMixMs, long otherFadeInMs, long dueMs) {
  TickMoment moment;
  moment.t = t;
  moment.lengthMs = wiring_.port.LengthMs(voice_);
  moment.toHandOverMs = toMixMs;
  moment.fadeInMs = fadeIn_.length;
  moment.leadMs = std::max(static_cast<long>(FadeOutOf().lengthMs), otherFadeInMs);
  moment.busy = handover_.outEndMs >= 0 || handover_.fadesWithoutAuto;
  moment.dueMs = dueMs;
  if (handover_.outEndMs >= 0) {
    const long outDue = handover_.outEndMs - t;
    if (outDue > 0 && (moment.dueMs <= 0 || outDue < moment.dueMs)) moment.dueMs = outDue;
  }
  ArmTick(NextTickDelay(moment));
}

void DeckPlayer::ShowReadout(const TickReadout& readout) { wiring_.view.Readout(side_, readout); }

// ---- fades and volume ----

bool DeckPlayer::FadesRun() const {
  return settings_.modes.autoCrossfade || handover_.fadesWithoutAuto || handover_.outEndMs >= 0;
}

FadeSetting DeckPlayer::FadeOutOf() const {
  if (handover_.outEndMs >= 0) return {handover_.outType, handover_.outLength};
  // At the outro the next track starts and this one fades out over the rest, to its last
  // sound: with the deck's curve, or a straight one when the deck's is flat (no fade).
  const long outro = voice_ ? points_.OutroOf(voice_) : -1;
  if (outro >= 0) {
    const long rest = points_.ToMixPointMs(voice_, outro);
    return {fadeOut_.type != 0 ? fadeOut_.type : 1, static_cast<int>(std::max(1L, rest))};
  }
  return {fadeOut_.type, fadeOut_.length};
}

FadeStepResult DeckPlayer::Fades(long t, long r) const {
  return ComputeFadeStep(*settings_.curves, {fadeIn_.type, fadeIn_.length}, FadeOutOf(), t,
                         HandoverRemaining(handover_, t, r));
}

void DeckPlayer::ApplyVolume() {
  // While a deck's fades run (automatic crossfade, or a hand-over by "fade now") they shape
  // its level as automatic crossfade does: the crossfader is left out until they are over.
  const double factor = CrossfaderFactor(side_ == kLeft, settings_.crossfader, FadesRun());
  MySoundSource* track = voice_;
  if (!track) return;
  int volume = DeckVolume(volume_, factor);
  // Inside a fade window the fade decides, also between two ticks: a track that starts a
  // fade-in begins silent instead of at its slider volume until the deck's first tick, and
  // a seek or a slider move during a fade does not jump to the slider volume.
  if (FadesRun() && wiring_.port.IsStream(track)) {
    const long t = wiring_.port.PositionMs(track);
    volume = FadedVolume(Fades(t, points_.ToMixPointMs(track, t)), volume);
  }
  wiring_.port.SetVolume(track, volume);
}

void DeckPlayer::FadeStep(long t, long r) {
  const FadeStepResult step = Fades(t, r);
  // A fade scales the deck's own level (fades run only with automatic crossfade, where
  // the crossfader leaves the deck slider as it is).
  if ((step.inRuns || step.outRuns) && voice_) {
    wiring_.port.SetVolume(voice_, FadedVolume(step, DeckVolume(volume_, 1.0)));
  }
  ShowFade(true, !step.inRuns);
  ShowFade(false, !step.outRuns);
  // Outside both windows the deck plays at its own volume again; otherwise the last
  // fade-in tick (252 of 255 on a 5 s linear fade) would stay until the slider moved.
  if (!step.inRuns && !step.outRuns) ApplyVolume();
}

void DeckPlayer::ShowFade(bool fadeIn, bool resting) {
  // Player mode shows no fade pictures.
  if (!settings_.modes.mixer) return;
  DeckFade& fade = Fade(fadeIn);
  if (resting) {
    if (!fade.active) return;
    fade.active = false;
    wiring_.view.FadeShown(side_, fadeIn, fade.type, false);
    return;
  }
  // Every tick of a running fade: the type may have changed since the last one.
  fade.active = true;
  wiring_.view.FadeShown(side_, fadeIn, fade.type, true);
}

void DeckPlayer::ResetFadeTypes() {
  for (bool fadeIn : {true, false}) {
    Fade(fadeIn).type = 0;
    wiring_.view.FadeShown(side_, fadeIn, 0, false);
  }
}
