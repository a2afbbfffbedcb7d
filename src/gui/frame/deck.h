// SPDX-License-Identifier: GPL-3.0-or-later
// One deck of the main window: its side, controls, playlist, tick timer and the layout
// groups that show or hide it.
#pragma once

#include <wx/timer.h>

#include "gui/widgets/deck_controls.h"
#include "gui/widgets/main_panel.h"

class EntryListView;
class MyPlayList;
class wxBitmapButton;
class wxComboBox;
class wxSlider;
class TimeReadout;
class wxWindow;
class WaveformView;

// Fade slots, in the order both decks list them: left in, left out, right in, right out.
enum FadeSlot { kLeftFadeIn = 0, kLeftFadeOut = 1, kRightFadeIn = 2, kRightFadeOut = 3 };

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
  WaveformView* overview = nullptr;
  EntryListView* list = nullptr;  // the playlist's rows; a tick asks for its selection
};

// The window's side of one deck: its controls, playlist, layout groups and the timer
// that runs its ticks. What the deck does is the AutoMix's.
class Deck {
 public:
  // The timer sends its ticks to `owner` under the deck's timer identifier.
  Deck(wxEvtHandler* owner, Side side);
  Deck(const Deck&) = delete;
  Deck& operator=(const Deck&) = delete;

  Side side() const { return side_; }
  Side other() const { return side_ == kLeft ? kRight : kLeft; }
  const DeckControls& controls() const { return ControlsOf(side_); }

  // The deck's clock: one tick per arming.
  void ArmTick(int ms);
  void DisarmTick() { timer_.Stop(); }
  bool TickArmed() const { return timer_.IsRunning(); }
  // The delay last armed, and how many times one was: a test follows the deck's own
  // clock with them.
  int TickDelay() const { return tickDelay_; }
  unsigned TicksArmed() const { return ticksArmed_; }

  // Finds the deck's controls among `panel`'s children; once the panel is built.
  void FindWidgets(wxWindow* panel);
  const DeckWidgets& widgets() const { return widgets_; }

  // Owned by the list view it is the drop target of; set once the views exist.
  MyPlayList* playlist = nullptr;
  DeckGroups groups;  // the deck's sizers, owned by the main panel
  // A fade-length field was emptied: the deck's next tick puts the stored length back.
  bool refillFadeFields = false;
  // The second the position slider marks as the hand-over point; -1 for none.
  int handOverMark = -1;
  // "None" was chosen for the fade on purpose: a length chosen later keeps it.
  bool& FlatChosen(bool fadeIn) { return fadeIn ? fadeInFlatChosen_ : fadeOutFlatChosen_; }

 private:
  Side side_;
  wxTimer timer_;  // fires once per arming
  int tickDelay_ = 0;
  unsigned ticksArmed_ = 0;
  DeckWidgets widgets_;
  bool fadeInFlatChosen_ = false;
  bool fadeOutFlatChosen_ = false;
};
