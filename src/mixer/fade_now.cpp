// "Fade now" and pause: the hand-over to the other deck at once, holding and resuming
// everything that plays, and the leading deck that both follow.
#include "app/frame.h"
#include "audio/fmod_api.h"
#include "audio/sound_source.h"
#include "playlist/playlist.h"
#include "ui/ids.h"

namespace {
bool Plays(MySoundSource* track) { return track && track->IsPlaying(); }
}  // namespace

int MyFrame::LeadingDeck() const {
  return ::LeadingDeck({Plays(m_current[0]), m_startedAt[0]}, {Plays(m_current[1]), m_startedAt[1]});
}

bool MyFrame::FadesRun(int deck) const {
  const Handover& handover = m_handover[deck == kLeft ? 0 : 1];
  return IsChecked(ids::AutoCrossfade) || handover.fadesWithoutAuto || handover.outEndMs >= 0;
}

void MyFrame::FadeNow() {
  const int leading = LeadingDeck();
  if (leading == 0) return;
  MySoundSource* outgoing = m_current[leading - 1];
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
  m_handover[side - 1].fadesWithoutAuto = !autoCrossfade;
  const int outLength = m_fadeLength[leading == kLeft ? kLeftFadeOut : kRightFadeOut];
  // Songs take no fades: theirs is a cut, as is a fade-out of no length.
  if (outLength <= 0 || !outgoing->stream) {
    StopDeck(leading);
  } else {
    m_handover[leading - 1] = {t + outLength, !autoCrossfade};
  }
  // Without automatic crossfade the crossfader goes over to the incoming deck; it counts
  // again for each deck once that deck's fade is over.
  if (!autoCrossfade) SetCrossfader(side);
  ApplyDeckVolume(kLeft);
  ApplyDeckVolume(kRight);
}

bool MyFrame::HandoverStep(int deck, long t) {
  Handover& handover = m_handover[deck - 1];
  if (HandoverOutDone(handover, t)) {
    StopDeck(deck);
    return true;
  }
  const int inLength = m_fadeLength[deck == kLeft ? kLeftFadeIn : kRightFadeIn];
  if (handover.fadesWithoutAuto && handover.outEndMs < 0 && t >= inLength) {
    handover.fadesWithoutAuto = false;
    ApplyDeckVolume(deck);
  }
  return false;
}

void MyFrame::OnFadeNow(wxCommandEvent&) { FadeNow(); }

bool MyFrame::PlayPreviousRow() {
  const int deck = LeadingDeck();
  if (deck == 0 || m_current[deck - 1]->listIndex <= 0) return false;
  return PlayOnDeck(Playlist(deck)->GetSource(m_current[deck - 1]->listIndex - 1), deck);
}

void MyFrame::SetPaused(bool paused) {
  if (paused && LeadingDeck() == 0) return;  // nothing to hold
  if (paused == m_paused) return;
  m_paused = paused;
  FSOUND_SetPaused(FSOUND_ALL, paused);
  DesktopChanged();
}

void MyFrame::DeckStopped(int deck) {
  m_handover[deck - 1] = Handover{};
  // A pause ends with the last deck that it held.
  if (m_paused && LeadingDeck() == 0) SetPaused(false);
  DesktopChanged();
}
