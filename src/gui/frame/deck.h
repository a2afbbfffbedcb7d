// One deck of the main window: its side, controls, playlist, current track, tick timer,
// fade settings, hand-over and the layout groups that show or hide it.
#pragma once

#include <wx/timer.h>

#include "gui/widgets/main_panel.h"
#include "rules/controls/deck_controls.h"
#include "rules/mix/handover.h"

class MyPlayList;
class MySoundSource;
class wxBitmapButton;
class wxComboBox;
class wxSlider;
class TimeReadout;
class wxWindow;

// Fade slots, in the order both decks list them: left in, left out, right in, right out.
enum FadeSlot { kLeftFadeIn = 0, kLeftFadeOut = 1, kRightFadeIn = 2, kRightFadeOut = 3 };

// One fade of a deck: the curve chosen, its length, and whether its picture shows it running.
struct DeckFade {
  int type = 0;
  int length = 0;  // milliseconds
  bool active = false;
};

// The deck's controls the tick touches, found once: a lookup by identifier walks the
// whole panel, on every tick.
struct DeckWidgets {
  wxSlider* position = nullptr;
  TimeReadout* elapsed = nullptr;
  TimeReadout* length = nullptr;
  TimeReadout* remaining = nullptr;
  wxBitmapButton* fadeInType = nullptr;
  wxComboBox* fadeInLength = nullptr;
  wxBitmapButton* fadeOutType = nullptr;
  wxComboBox* fadeOutLength = nullptr;
  wxSlider* volume = nullptr;
};

class Deck {
 public:
  // The timer sends its ticks to `owner` under the deck's timer identifier.
  Deck(wxEvtHandler* owner, Side side);
  Deck(const Deck&) = delete;
  Deck& operator=(const Deck&) = delete;

  Side side() const { return side_; }
  Side other() const { return side_ == kLeft ? kRight : kLeft; }
  const DeckControls& controls() const { return ControlsOf(side_); }

  // Ticks run from a start until the deck stops. The first comes at the fast rate; each
  // tick then says when the next is due.
  void StartTicks();
  void StopTicks();
  bool Ticks() const { return ticking_; }
  void NextTickIn(int ms);
  // Arms the next tick from where the track stands: position t, its reported length,
  // the time to its hand-over, and the other deck's fade-in (its early start).
  void PlanNextTick(long t, long lengthMs, long toHandOverMs, int otherFadeInMs);
  // A tick soon: what the last tick planned may no longer hold (a seek, new fade lengths,
  // a hand-over begun, the track's measurement arrived).
  void HurryTicks();
  // The delay last armed, and how many times one was: a test follows the deck's own
  // clock with them.
  int TickDelay() const { return tickDelay_; }
  unsigned TicksArmed() const { return ticksArmed_; }
  bool TickArmed() const { return timer_.IsRunning(); }

  // Finds the deck's controls among `panel`'s children; once the panel is built.
  void FindWidgets(wxWindow* panel);
  const DeckWidgets& widgets() const { return widgets_; }

  // The deck's fade-in and fade-out.
  DeckFade& fadeIn() { return fades_[0]; }
  DeckFade& fadeOut() { return fades_[1]; }
  const DeckFade& fadeIn() const { return fades_[0]; }
  const DeckFade& fadeOut() const { return fades_[1]; }
  // The deck's fade slots, in FadeSlot order.
  int fadeInSlot() const { return side_ == kLeft ? kLeftFadeIn : kRightFadeIn; }
  int fadeOutSlot() const { return side_ == kLeft ? kLeftFadeOut : kRightFadeOut; }

  // Owned by the list view it is the drop target of; set once the views exist.
  MyPlayList* playlist = nullptr;
  // The track the deck plays or played last; may sit in the other playlist after a move.
  MySoundSource* current = nullptr;
  Handover handover;
  unsigned long startedAt = 0;  // the frame's count of starts when this deck last started
  DeckGroups groups;            // the deck's sizers, owned by the main panel
  // A fade-length field was emptied: the deck's next tick puts the stored length back.
  bool refillFadeFields = false;

 private:
  Side side_;
  wxTimer timer_;  // fires once per arming
  bool ticking_ = false;
  int tickDelay_ = 0;
  unsigned ticksArmed_ = 0;
  DeckFade fades_[2];
  DeckWidgets widgets_;
};
