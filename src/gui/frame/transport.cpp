// The decks: starting and stopping tracks, the deck ticks with their read-outs,
// the choice of the next track, seeking, and loop mode.
#include <wx/bmpbuttn.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/playlist.h"
#include "gui/playlist/selection.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "gui/widgets/shown_value.h"
#include "gui/widgets/time_readout.h"
#include "rules/mix/next_track.h"
#include "rules/mix/tick_plan.h"
#include "rules/mix/time_format.h"

namespace {

// Whatever path a tick takes, a deck that still plays has its next tick armed.
class NextTickGuard {
 public:
  explicit NextTickGuard(Deck& deck) : deck_(deck) {}
  ~NextTickGuard() {
    if (deck_.Ticks() && !deck_.TickArmed()) deck_.NextTickIn(kFastTickMs);
  }
  NextTickGuard(const NextTickGuard&) = delete;
  NextTickGuard& operator=(const NextTickGuard&) = delete;

 private:
  Deck& deck_;
};

}  // namespace

// The next-track rules see the decks as row numbers; the answer is applied here.
TwoDecks DescribeDecks(const MyFrame& frame) {
  TwoDecks decks;
  for (int deck : {kLeft, kRight}) {
    DeckRows& rows = decks.deck[deck - 1];
    rows.selected = FirstSelectedRow(frame.ListView(deck));
    // A current track moved into the other playlist has no row on its own deck.
    MySoundSource* current = frame.GetDeck(deck).current;
    rows.current = frame.Playlist(deck)->Holds(current) ? current->listIndex : -1;
    rows.count = frame.Playlist(deck)->Count();
  }
  decks.loop = frame.Loop();
  return decks;
}

MySoundSource* MyFrame::ApplyPick(const NextPick& pick) {
  if (pick.side == 0) return nullptr;
  MySoundSource* track = Playlist(pick.side)->GetSource(pick.row);
  if (pick.makesCurrent) DeckOf(pick.side).current = track;
  return track;
}

bool MyFrame::PlayOnDeck(MySoundSource* track, int code, bool automatic) {
  Deck& deck = DeckOf(code);
  if (!track) return false;
  m_probes->Settle(track);  // an entry still being probed opens now
  const DeckControls& id = deck.controls();
  SetPaused(false);
  if (deck.current && deck.current->IsPlaying()) StopDeck(deck.side());

  deck.current = track;
  track->Stop();
  deck.StartTicks();
  ResetTimeDisplay(track, id.list);
  // The level is fixed here for the whole play; a track not measured yet keeps unity.
  const analysis::StartPlan plan = m_loudness->PlanFor(track->GetPath(), automatic);
  // A failed start leaves the timer running: its next tick stops the deck and moves on.
  // A silent track is refused the same way.
  if (plan.skip) return false;
  track->SetLevel(plan.gain);
  if (track->Play(0, plan.startMs) != 0) return false;
  deck.startedAt = ++m_starts;
  ApplyDeckVolume(deck.side());
  SetPlayImage(id.play, 2);
  MarkTrack(deck.side(), track, true);
  DesktopChanged();
  return true;
}

void MyFrame::StopDeck(int code) {
  Deck& deck = DeckOf(code);
  MySoundSource* current = deck.current;
  if (!current) return;
  const DeckControls& id = deck.controls();
  current->Stop();
  SetPlayImage(id.play, 0);
  MarkTrack(deck.side(), current, false);

  if (deck.Ticks()) {
    deck.StopTicks();
    ResetTimeDisplay(nullptr, id.list);
  }
  DeckStopped(deck.side());
}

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
  const wxBitmap picture = TransportPicture(index);
  button->SetBitmapLabel(picture);
  button->SetBitmapPressed(picture);
  button->Refresh();
}

MySoundSource* MyFrame::NextOnDeck(int deck) {
  return ApplyPick(PickNextOnDeck(DescribeDecks(*this), DeckOf(deck).side()));
}

MySoundSource* MyFrame::NextAfterEnd(MySoundSource* ended, int* side) {
  const int endedSide = ended && ended == DeckOf(kLeft).current ? kLeft : kRight;
  const NextPick pick = PickNextAfterEnd(DescribeDecks(*this), endedSide);
  *side = pick.side;
  return ApplyPick(pick);
}

int MyFrame::CountSelected(wxListCtrl* list) { return CountSelectedRows(list); }

void MyFrame::SyncLoopMode() {
  SetToggle(ids::PlayLoop, ids::ToolLoop, m_loop,
            m_loop ? "Switch off loop mode" : "Switch on loop mode");
}

void MyFrame::OnPlay(wxCommandEvent& event) {
  const int deck = DeckOf(event.GetId()).side();
  wxListCtrl* list = ListView(deck);
  MyPlayList* playlist = Playlist(deck);
  if (list->GetItemCount() == 0 || playlist->Count() == 0) return;
  int row = FirstSelectedRow(list);
  if (row < 0 || row >= playlist->Count()) row = 0;
  list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  PlayOnDeck(playlist->GetSource(row), deck);
}

void MyFrame::OnStop(wxCommandEvent& event) { StopDeck(event.GetId()); }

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

void MyFrame::OnDeckTimer(wxTimerEvent& event) {
  Deck& ticking = DeckOf(event.GetId());
  if (!ticking.Ticks()) return;  // a late tick of a deck that has stopped
  const NextTickGuard guard(ticking);
  const int deck = ticking.side();
  const DeckControls& id = ticking.controls();
  MySoundSource* track = ticking.current;

  if (!track) {
    // The ended track's row was removed before this tick, and it was the last row.
    ticking.StopTicks();
    SetPlayImage(id.play, 0);
    ResetTimeDisplay(nullptr, id.list);
    return;
  }

  // With the silence-aware hand-over a track's silent tail counts as ended.
  if (!track->IsPlaying() || MusicOver(track)) {
    StopDeck(deck);
    const bool autoCrossfade = IsChecked(ids::AutoCrossfade);
    if (!autoCrossfade && (deck == kRight || IsChecked(ids::ShowMixer))) return;
    MySoundSource* other = DeckOf(ticking.other()).current;
    if (other && other->IsPlaying()) return;
    int side = 0;
    if (MySoundSource* next = NextAfterEnd(track, &side)) PlayOnDeck(next, side, autoCrossfade);
    return;
  }

  const long t = track->GetTime();
  if (HandoverStep(deck, t)) return;
  const TickReadout readout = ReadoutAt(t, track->GetLength());
  const long r = track->stream ? HandOverRemaining(track, t) : readout.remainingMs;
  if (track->stream && FadesRun(deck)) FadeStep(deck, track, t, r);
  if (track->stream && IsChecked(ids::AutoCrossfade)) EarlyStartStep(deck, r);
  const DeckWidgets& w = ticking.widgets();
  ShowText(w.elapsed, readout.elapsed);
  ShowText(w.remaining, readout.remaining);
  ShowSliderPosition(w.position, readout.slider);
  RefillEmptyFadeFields(deck);
  DesktopChanged();
  ticking.PlanNextTick(t, track->GetLength(), r, DeckOf(ticking.other()).fadeIn().length);
}

void MyFrame::HurryTicks() {
  for (Deck& deck : m_decks) deck.HurryTicks();
}

void MyFrame::OnSeek(wxCommandEvent& event) {
  const int deck = DeckOf(event.GetId()).side();
  const DeckWidgets& w = DeckOf(deck).widgets();
  wxSlider* slider = w.position;
  ApplyDeckVolume(deck);
  MyPlayList* playlist = Playlist(deck);
  if (playlist->Count() == 0) {
    slider->SetValue(0);
    return;
  }
  MySoundSource* track = DeckOf(deck).current;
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
  FSOUND_Stream_SetTime(track->stream, static_cast<int>(point.elapsedSeconds * 1000));
  HurryTicks();
}

void MyFrame::OnLoopMenu(wxCommandEvent&) {
  m_loop = IsChecked(ids::PlayLoop);
  SyncLoopMode();
}

void MyFrame::OnLoopTool(wxCommandEvent&) {
  m_loop = GetToolBar()->GetToolState(ids::ToolLoop);
  SyncLoopMode();
}
