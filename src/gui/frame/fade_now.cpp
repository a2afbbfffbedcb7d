// "Fade now" and pause: the hand-over to the other deck at once, holding and resuming
// everything that plays, and the leading deck that both follow.
#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"

namespace {
bool Plays(MySoundSource* track) { return track && track->IsPlaying(); }
}  // namespace

int MyFrame::LeadingDeck() const {
  const Deck& left = DeckOf(kLeft);
  const Deck& right = DeckOf(kRight);
  return ::LeadingDeck({Plays(left.current), left.startedAt},
                       {Plays(right.current), right.startedAt});
}

bool MyFrame::FadesRun(int deck) const {
  const Handover& handover = DeckOf(deck).handover;
  return IsChecked(ids::AutoCrossfade) || handover.fadesWithoutAuto || handover.outEndMs >= 0;
}

void MyFrame::FadeNow() {
  const int leading = LeadingDeck();
  if (leading == 0) return;
  MySoundSource* outgoing = DeckOf(leading).current;
  const long t = outgoing->GetTime();
  int side = 0;
  MySoundSource* next = nullptr;
  // Player mode plays the left playlist from top to bottom: its next row, at once.
  if (!IsChecked(ids::ShowMixer)) {
    side = kLeft;
    next = NextOnDeck(kLeft);
  } else {
    // The other deck is preferred; the same deck goes on when the other has nothing.
    next = NextAfterEnd(outgoing, &side);
  }
  if (!next || !PlayOnDeck(next, side, true) || side == leading) return;

  const bool autoCrossfade = IsChecked(ids::AutoCrossfade);
  DeckOf(side).handover.fadesWithoutAuto = !autoCrossfade;
  const int outLength = DeckOf(leading).fadeOut().length;
  // Songs take no fades: theirs is a cut, as is a fade-out of no length.
  if (outLength <= 0 || !outgoing->stream) {
    StopDeck(leading);
  } else {
    DeckOf(leading).handover = {t + outLength, !autoCrossfade};
  }
  // Without automatic crossfade the crossfader goes over to the incoming deck; it counts
  // again for each deck once that deck's fade is over.
  if (!autoCrossfade) SetCrossfader(side);
  ApplyDeckVolume(kLeft);
  ApplyDeckVolume(kRight);
  HurryTicks();
}

bool MyFrame::HandoverStep(int deck, long t) {
  Handover& handover = DeckOf(deck).handover;
  if (HandoverOutDone(handover, t)) {
    StopDeck(deck);
    return true;
  }
  const int inLength = DeckOf(deck).fadeIn().length;
  if (handover.fadesWithoutAuto && handover.outEndMs < 0 && t >= inLength) {
    handover.fadesWithoutAuto = false;
    ApplyDeckVolume(deck);
  }
  return false;
}

void MyFrame::OnFadeNow(wxCommandEvent&) { FadeNow(); }

bool MyFrame::PlayPreviousRow() {
  const int deck = LeadingDeck();
  if (deck == 0 || DeckOf(deck).current->listIndex <= 0) return false;
  return PlayOnDeck(Playlist(deck)->GetSource(DeckOf(deck).current->listIndex - 1), deck);
}

void MyFrame::SetPaused(bool paused) {
  if (paused && LeadingDeck() == 0) return;  // nothing to hold
  if (paused == m_paused) return;
  m_paused = paused;
  FSOUND_SetPaused(FSOUND_ALL, paused);
  DesktopChanged();
}

void MyFrame::DeckStopped(int deck) {
  DeckOf(deck).handover = Handover{};
  // A pause ends with the last deck that it held.
  if (m_paused && LeadingDeck() == 0) SetPaused(false);
  DesktopChanged();
}
