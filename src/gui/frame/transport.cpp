// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the decks: the AutoMix's clock, playlists, measurements and
// events over the window's timers, list views and controls, and the transport handlers.
#include <wx/bmpbuttn.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/frame/meter_clock.h"
#include "gui/loudness/loudness_service.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/shown_value.h"
#include "gui/widgets/time_readout.h"
#include "rules/mix/time_format.h"

namespace {

void ShowPicture(wxBitmapButton* button, const wxBitmapBundle& picture) {
  if (!button) return;
  NotePicture(button, 0);
  button->SetBitmapLabel(picture);
  button->SetBitmapPressed(picture);
  button->Refresh();
}

// A small mark on the position slider (whose range is the track in seconds) where the
// deck hands over; the toolkit's own tick mark, so the knob drags as before.
void ShowHandOverMark(Deck& deck, long ms) {
  wxSlider* slider = deck.widgets().position;
  const int second = ms < 0 ? -1 : static_cast<int>(ms / 1000);
  if (!slider || second == deck.handOverMark) return;
  deck.handOverMark = second;
  slider->ClearTicks();
  if (second >= 0) slider->SetTick(second);
}

}  // namespace

// ---- the decks' interfaces ----

void MyFrame::Arm(Side side, int ms) { DeckOf(side).ArmTick(ms); }
void MyFrame::Disarm(Side side) { DeckOf(side).DisarmTick(); }
bool MyFrame::Armed(Side side) const { return DeckOf(side).TickArmed(); }

int MyFrame::Count(Side side) const { return Playlist(side)->Count(); }
MySoundSource* MyFrame::At(Side side, int row) const { return Playlist(side)->GetSource(row); }
int MyFrame::FirstSelected(Side side) const { return FirstSelectedRow(ListView(side)); }
bool MyFrame::Holds(Side side, const MySoundSource* track) const {
  return Playlist(side)->Holds(track);
}
void MyFrame::Settle(MySoundSource* track) { m_probes->Settle(track); }

const analysis::Loudness* MyFrame::Measured(const std::string& path) const {
  return m_loudness ? m_loudness->Find(path) : nullptr;
}

void MyFrame::PlayShown(Side side, bool playing) {
  SetPlayImage(DeckOf(side).controls().play, playing ? 2 : 0);
  if (playing) m_meters->Wake();
}

void MyFrame::TrackShown(Side side, MySoundSource* track) {
  ResetTimeDisplay(track, DeckOf(side).controls().list);
  ShowHandOverMark(DeckOf(side), track ? m_mix->HandOverMarkMs(side) : -1);
  ShowOverview(side, track);
}

void MyFrame::Readout(Side side, const TickReadout& readout) {
  const DeckWidgets& w = DeckOf(side).widgets();
  ShowText(w.elapsed, readout.elapsed);
  ShowText(w.remaining, readout.remaining);
  ShowSliderPosition(w.position, readout.slider);
  ShowHandOverMark(DeckOf(side), m_mix->HandOverMarkMs(side));
  ShowOverviewPosition(side, readout.remainingMs);
}

void MyFrame::FadeShown(Side side, bool fadeIn, int type, bool running) {
  const DeckWidgets& w = DeckOf(side).widgets();
  wxBitmapButton* button = fadeIn ? w.fadeInType : w.fadeOutType;
  const int index = FadePictureIndex(fadeIn, type);
  if (!running) {
    ShowPicture(button, FadePicture(index, false));
    return;
  }
  // Every tick of a running fade reports it: the picture is made and set only when the
  // type changed since the last one.
  const auto key = static_cast<std::uintptr_t>(index) + 1;
  if (!button || ShowsPicture(button, key)) return;
  ShowPicture(button, FadePicture(index, true));
  NotePicture(button, key);
}

void MyFrame::RowMarked(Side list, int row, bool playing) {
  MarkRow(DeckOf(list).controls().list, row, playing);
}

void MyFrame::RowUnplayable(Side list, int row, bool) {
  // The row's look follows its entry's mark; it does not play now.
  MarkRow(DeckOf(list).controls().list, row, false);
}

void MyFrame::CrossfaderMoved(int value) {
  if (m_crossfader) m_crossfader->SetValue(value);
}

void MyFrame::Ticked(Side side) {
  RefillEmptyFadeFields(side);
  ReportOutputTrouble();
}

// ---- the read-outs and buttons ----

void MyFrame::ResetTimeDisplay(MySoundSource* track, int listId) {
  const DeckWidgets& w = DeckOf(listId).widgets();
  wxSlider* slider = w.position;
  const long seconds = track ? track->GetLength() / 1000 : 0;
  const wxString length = ClockText(seconds);
  // The toolkit keeps no empty range: a track shorter than a second (or of unknown
  // length) gets 0..1 with the slider disabled, so that it cannot seek.
  const bool range = !track || seconds > 0;
  slider->SetRange(0, range && track ? static_cast<int>(seconds) : 1);
  slider->SetValue(0);
  slider->Enable(range);
  ShowText(w.elapsed, ClockText(0));
  ShowText(w.length, length);
  ShowText(w.remaining, length);
  // The read-outs keep one width through the track: wide enough for its length.
  bool resized = false;
  for (TimeReadout* readout : {w.elapsed, w.length, w.remaining}) {
    if (readout && readout->FitTo(length)) resized = true;
  }
  if (resized) RefitFrame();
}

void MyFrame::SetPlayImage(int buttonId, int index) {
  auto* button = static_cast<wxBitmapButton*>(Control(buttonId));
  const wxBitmapBundle picture = TransportPicture(index);
  button->SetBitmapLabel(picture);
  button->SetBitmapPressed(picture);
  button->Refresh();
}

int MyFrame::CountSelected(wxListCtrl* list) { return CountSelectedRows(list); }

void MyFrame::SyncLoopMode() {
  const bool loop = Loop();
  SetToggle(ids::PlayLoop, ids::ToolLoop, loop,
            loop ? "Switch off loop mode" : "Switch on loop mode");
}

// ---- handlers ----

void MyFrame::OnPlay(wxCommandEvent& event) { PlayDeck(DeckOf(event.GetId()).side()); }

void MyFrame::PlayDeck(Side deck) {
  wxListCtrl* list = ListView(deck);
  MyPlayList* playlist = Playlist(deck);
  int row = FirstSelectedRow(list);
  // A deck the pause holds goes on where it stands, unless a row is chosen to play.
  if (row < 0 && m_mix->Resume(deck)) return;
  if (list->GetItemCount() == 0 || playlist->Count() == 0) return;
  if (row < 0 || row >= playlist->Count()) row = 0;
  list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  m_mix->Play(deck, playlist->GetSource(row));
}

void MyFrame::OnStop(wxCommandEvent& event) { m_mix->Stop(DeckOf(event.GetId()).side()); }

void MyFrame::OnShortcutCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case ids::LeftPlay:
    case ids::RightPlay:
      OnPlay(event);
      break;
    case ids::LeftStop:
    case ids::RightStop:
      OnStop(event);
      break;
    case ids::LeftAdd:
    case ids::RightAdd:
      OnAddFiles(event);
      break;
    default:
      break;
  }
}

void MyFrame::OnDeckTimer(wxTimerEvent& event) { m_mix->Tick(DeckOf(event.GetId()).side()); }

void MyFrame::OnSeek(wxCommandEvent& event) {
  const Side deck = DeckOf(event.GetId()).side();
  const DeckWidgets& w = DeckOf(deck).widgets();
  wxSlider* slider = w.position;
  m_mix->At(deck).ApplyVolume();
  MyPlayList* playlist = Playlist(deck);
  if (playlist->Count() == 0) {
    slider->SetValue(0);
    return;
  }
  // The deck's own playing track moves; an idle deck places where its track, else its one
  // selected row, starts next.
  const bool plays = m_mix->At(deck).Plays();
  MySoundSource* track = plays ? m_mix->At(deck).Voice() : m_mix->At(deck).Current();
  if (!track) {
    wxListCtrl* list = ListView(deck);
    const int row = FirstSelectedRow(list);
    if (CountSelectedRows(list, 2) != 1 || row < 0 || row >= playlist->Count()) {
      slider->SetValue(0);
      return;
    }
    track = playlist->GetSource(row);
  }
  if (!track->stream) return;  // only streams can be positioned

  const SeekPoint point = SeekPointOf(slider->GetValue(), slider->GetMax(), track->GetLength());
  ShowText(w.elapsed, ClockText(point.elapsedSeconds));
  ShowText(w.remaining, ClockText(point.remainingSeconds));
  // One click can bring EVT_SLIDER twice with the same value (wxGTK sends it again when
  // the mouse is let go): a second the track already plays within is no new seek, so
  // the stretch since the first event is not played twice.
  if (track->GetTime() / 1000 == point.elapsedSeconds) return;
  const long ms = point.elapsedSeconds * 1000;
  if (plays) m_mix->Seek(deck, ms);
  else m_mix->Place(track, ms);
}

void MyFrame::OnLoopMenu(wxCommandEvent&) {
  m_mix->SetLoop(IsChecked(ids::PlayLoop));
  SyncLoopMode();
  m_mix->ShowRunOut();
}

void MyFrame::OnLoopTool(wxCommandEvent&) {
  m_mix->SetLoop(GetToolBar()->GetToolState(ids::ToolLoop));
  SyncLoopMode();
  m_mix->ShowRunOut();
}
