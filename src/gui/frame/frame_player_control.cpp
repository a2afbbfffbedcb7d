#include "gui/frame/frame_player_control.h"

#include <wx/slider.h>

#include <cstring>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "rules/mix/next_track.h"
#include "rules/mpris/mpris_rules.h"

namespace {

// Every tag field of a stream, by its upper-case name.
std::vector<std::pair<std::string, std::string>> TagsOf(MySoundSource* track) {
  std::vector<std::pair<std::string, std::string>> tags;
  int count = 0;
  if (!track->stream || !FSOUND_Stream_GetNumTagFields(track->stream, &count)) return tags;
  for (int i = 0; i < count; ++i) {
    char* name = nullptr;
    void* value = nullptr;
    int type = 0, length = 0;
    if (FSOUND_Stream_GetTagField(track->stream, i, &type, &name, &value, &length) && name &&
        value) {
      tags.emplace_back(name, static_cast<const char*>(value));
    }
  }
  return tags;
}

bool Seekable(MySoundSource* track) {
  return track && track->stream && !track->IsCdTrack() && track->GetLength() > 0;
}

wxSlider* MasterSlider(MyFrame& frame) {
  return dynamic_cast<wxSlider*>(frame.Control(ids::MasterVolume));
}

}  // namespace

FramePlayerControl::FramePlayerControl(MyFrame& frame)
    : frame_(frame), service_(std::make_unique<MprisService>(*this)) {}

FramePlayerControl::~FramePlayerControl() = default;

PlayerState FramePlayerControl::State() {
  PlayerState state;
  const int leading = frame_.LeadingDeck();
  state.status = PlaybackStatusOf(leading != 0, frame_.Paused());
  if (wxSlider* master = MasterSlider(frame_); master && master->GetMax() > 0) {
    state.volume = static_cast<double>(master->GetValue()) / master->GetMax();
  }
  const bool rows = frame_.Playlist(kLeft)->Count() > 0 || frame_.Playlist(kRight)->Count() > 0;
  state.canPlay = rows || frame_.Paused();
  if (leading == 0) return state;

  MySoundSource* track = frame_.GetDeck(leading).current;
  TrackFacts facts{track->GetPath(), track->GetLength(), TagsOf(track),
                   frame_.GetDeck(leading).startedAt, track->IsCdTrack()};
  state.hasTrack = true;
  state.track = MetadataOf(facts);
  state.canPause = true;
  state.canSeek = Seekable(track);
  state.canGoPrevious = track->listIndex > 0;
  const TwoDecks decks = DescribeDecks(frame_);
  const NextPick next = frame_.IsChecked(ids::ShowMixer) ? PickNextAfterEnd(decks, leading)
                                                         : PickNextOnDeck(decks, kLeft);
  state.canGoNext = next.side != 0;
  return state;
}

long long FramePlayerControl::PositionUs() {
  const int leading = frame_.LeadingDeck();
  return leading ? static_cast<long long>(frame_.GetDeck(leading).current->GetTime()) * 1000 : 0;
}

void FramePlayerControl::Play() {
  if (frame_.Paused()) {
    frame_.SetPaused(false);
    return;
  }
  if (frame_.LeadingDeck() != 0) return;
  // As the Play button of the first deck that has rows.
  const int deck =
      frame_.Playlist(kLeft)->Count() > 0 || !frame_.IsChecked(ids::ShowMixer) ? kLeft : kRight;
  wxCommandEvent click(wxEVT_BUTTON, ControlsOf(deck).play);
  frame_.OnPlay(click);
}

void FramePlayerControl::Pause() { frame_.SetPaused(true); }

void FramePlayerControl::PlayPause() {
  if (frame_.LeadingDeck() != 0 && !frame_.Paused()) Pause();
  else Play();
}

void FramePlayerControl::Stop() {
  frame_.StopDeck(kLeft);
  frame_.StopDeck(kRight);
}

void FramePlayerControl::Next() { frame_.FadeNow(); }

void FramePlayerControl::Previous() { frame_.PlayPreviousRow(); }

long long FramePlayerControl::MoveTo(long long positionUs) {
  const int leading = frame_.LeadingDeck();
  MySoundSource* track = leading ? frame_.GetDeck(leading).current : nullptr;
  if (!Seekable(track)) return -1;
  const int ms = static_cast<int>(positionUs / 1000);
  if (!FSOUND_Stream_SetTime(track->stream, ms)) return -1;
  // The fades follow the new position at once, as after a seek on the slider.
  frame_.ApplyDeckVolume(leading);
  frame_.HurryTicks();
  return static_cast<long long>(ms) * 1000;
}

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

long long FramePlayerControl::SetPosition(const std::string& trackId, long long positionUs) {
  const PlayerState state = State();
  if (!state.canSeek || !AcceptsPosition(state.track, trackId, positionUs)) return -1;
  return MoveTo(positionUs);
}

void FramePlayerControl::SetVolume(double volume) {
  wxSlider* master = MasterSlider(frame_);
  if (!master) return;
  master->SetValue(SliderValueOfVolume(volume, master->GetMax()));
  wxCommandEvent moved(wxEVT_SLIDER, ids::MasterVolume);
  frame_.OnMasterVolume(moved);
}

void FramePlayerControl::Raise() {
  if (frame_.IsIconized()) frame_.Iconize(false);
  frame_.Show();
  frame_.Raise();
}

// As the Exit command, after the reply has gone out.
void FramePlayerControl::Quit() {
  wxQueueEvent(&frame_, new wxCommandEvent(wxEVT_MENU, wxID_EXIT));
}

void MyFrame::StartDesktopControl() {
  if (!m_desktop) m_desktop = std::make_unique<FramePlayerControl>(*this);
}

void MyFrame::DesktopChanged() {
  if (m_desktop) m_desktop->Changed();
}
