// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/frame_player_control.h"

#include <wx/slider.h>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/mpris/mpris_rules.h"

namespace {

// State and MoveTo share this test, so the advertised canSeek and what a seek accepts agree. The
// null check must come first, as the later ones read the track.
bool Seekable(MySoundSource* track) {
  return track && track->stream && !track->IsCdTrack() && track->GetLength() > 0;
}

// Null when the control is missing or is no slider, so callers check before use.
wxSlider* MasterSlider(MyFrame& frame) {
  return dynamic_cast<wxSlider*>(frame.Control(ids::MasterVolume));
}

}  // namespace

// frame_ is set before the service is built, because the service is handed this object and its
// calls need the frame.
FramePlayerControl::FramePlayerControl(MyFrame& frame)
    : frame_(frame), service_(std::make_unique<MprisService>(*this)) {}

FramePlayerControl::~FramePlayerControl() = default;

// Builds a fresh snapshot on each call. With no leading deck it returns early, leaving the track
// fields and the pause, seek and skip abilities at their defaults.
PlayerState FramePlayerControl::State() {
  PlayerState state;
  const AutoMix& decks = frame_.Decks();
  const std::optional<Side> leading = decks.Leading();
  state.status = PlaybackStatusOf(leading.has_value(), frame_.Paused());
  // The maximum is checked because it is the divisor: 75 on a slider up to 100 gives 0.75.
  if (wxSlider* master = MasterSlider(frame_); master && master->GetMax() > 0) {
    state.volume = static_cast<double>(master->GetValue()) / master->GetMax();
  }
  const bool rows = frame_.Playlist(kLeft)->Count() > 0 || frame_.Playlist(kRight)->Count() > 0;
  // A paused player counts even with both playlists empty, since Play then only resumes.
  state.canPlay = rows || frame_.Paused();
  if (!leading) return state;

  const Side side = *leading;
  MySoundSource* track = decks.At(side).Voice();
  TrackFacts facts{track->GetPath(), track->GetLength(), track->GetTags(),
                   decks.At(side).StartedAt(), track->IsCdTrack()};
  state.hasTrack = true;
  state.track = MetadataOf(facts);
  state.canPause = true;
  state.canSeek = Seekable(track);
  state.canGoPrevious = decks.CanGoPrevious();
  state.canGoNext = decks.CanGoNext();
  return state;
}

long long FramePlayerControl::PositionUs() {
  const std::optional<Side> leading = frame_.Decks().Leading();
  if (!leading) return 0;
  // Widened before multiplying: 2,200,000 ms is 2,200,000,000 µs, more than a 32-bit int holds.
  return static_cast<long long>(frame_.Decks().At(*leading).Voice()->GetTime()) * 1000;
}

// Resumes when paused, does nothing when a deck already leads, and otherwise starts one. With the
// left list empty, the right deck is chosen in mixer mode only; in player mode it stays the left.
void FramePlayerControl::Play() {
  // A named local, so it lives until the function returns and spans both the resume and the start.
  const AutoMix::StartOrigin origin(frame_.Decks(), StartedBy::kDesktop);
  if (frame_.Paused()) {
    frame_.Decks().SetPaused(false);
    return;
  }
  if (frame_.Decks().Leading()) return;
  // As the Play button of the first deck that has rows.
  frame_.PlayDeck(frame_.Playlist(kLeft)->Count() > 0 || !frame_.Decks().Modes().mixer ? kLeft
                                                                                       : kRight);
}

void FramePlayerControl::Pause() { frame_.Decks().SetPaused(true); }

void FramePlayerControl::PlayPause() {
  if (frame_.Decks().Leading() && !frame_.Paused()) Pause();
  else Play();
}

// Both decks, not just the leading one, as a crossfade can have two tracks sounding.
void FramePlayerControl::Stop() {
  frame_.Decks().Stop(kLeft);
  frame_.Decks().Stop(kRight);
}

void FramePlayerControl::Next() {
  const AutoMix::StartOrigin origin(frame_.Decks(), StartedBy::kDesktop);
  frame_.Decks().FadeNow();
}

void FramePlayerControl::Previous() {
  const AutoMix::StartOrigin origin(frame_.Decks(), StartedBy::kDesktop);
  frame_.Decks().PlayPreviousRow();
}

long long FramePlayerControl::MoveTo(long long positionUs) {
  const std::optional<Side> leading = frame_.Decks().Leading();
  if (!leading) return -1;
  const Side side = *leading;
  if (!Seekable(frame_.Decks().At(side).Voice())) return -1;
  // Whole milliseconds only: 1,234,567 µs becomes 1234 ms, and the caller is told 1,234,000, the
  // position really asked of the deck.
  const int ms = static_cast<int>(positionUs / 1000);
  // The fades follow the new position at once, as after a seek on the slider.
  if (!frame_.Decks().Seek(side, ms)) return -1;
  return static_cast<long long>(ms) * 1000;
}

// Turns the offset into an absolute target. A negative target is no position but the signal to
// move on to the next track, hence -1.
long long FramePlayerControl::SeekBy(long long offsetUs) {
  const PlayerState state = State();
  if (!state.canSeek) return -1;
  const long long target = SeekTargetUs(PositionUs(), offsetUs, state.track.lengthUs);
  if (target < 0) {
    Next();
    return -1;
  }
  return MoveTo(target);
}

// The caller's track id is checked along with the position; a refusal returns -1 before the deck
// is touched.
long long FramePlayerControl::SetPosition(const std::string& trackId, long long positionUs) {
  const PlayerState state = State();
  if (!state.canSeek || !AcceptsPosition(state.track, trackId, positionUs)) return -1;
  return MoveTo(positionUs);
}

void FramePlayerControl::SetVolume(double volume) {
  wxSlider* master = MasterSlider(frame_);
  if (!master) return;
  master->SetValue(SliderValueOfVolume(volume, master->GetMax()));
  // Setting a wxSlider from code sends no event, so the frame must be told here.
  frame_.MasterVolumeMoved();
}

void FramePlayerControl::Raise() {
  if (frame_.IsIconized()) frame_.Iconize(false);
  frame_.Show();
  frame_.Raise();
}

// As the Exit command, after the reply has gone out.
void FramePlayerControl::Quit() { frame_.CallAfter(&MyFrame::QuitFromDesktop); }

void MyFrame::StartDesktopControl() {
  // A second call keeps the service already running.
  if (!m_desktop) m_desktop = std::make_unique<FramePlayerControl>(*this);
}

void MyFrame::DesktopChanged() {
  // Null until StartDesktopControl has run; changes before that are dropped.
  if (m_desktop) m_desktop->Changed();
}
