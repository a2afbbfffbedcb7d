// SPDX-License-Identifier: GPL-3.0-or-later
// The fade-type chooser: what each popup offers, where it opens, what a choice does.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "audio/sound_source.h"
#include "gui/frame/fade_chooser.h"
#include "gui/frame/frame.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/same_pixels.h"

using testsupport::GuiTest;
using testsupport::RunEventLoopFor;
using testsupport::RunUntil;
using testsupport::SamePixels;

namespace {

// Drives the chooser in two ways: Press and Open hand button events straight to the handlers,
// while the click and keyboard tests simulate real input. What the user would see is judged by
// comparing bitmaps with the stock fade pictures.
class Chooser : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    frame_ = StartFrame();
    frame_->SetAutoCrossfade(true);  // the fade groups are shown
    RunEventLoopFor(50);
  }

  // Searches by id below `in` only, so the same call tells whether a given popup holds the button.
  // The result is null when the id is absent or belongs to another kind of window.
  wxBitmapButton* Button(wxWindow* in, int id) {
    return dynamic_cast<wxBitmapButton*>(in->FindWindow(id));
  }
  // ProcessEvent runs the handler before it returns, so neither the pointer nor the focus matters
  // here.
  void Press(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
  // The short turn of the event loop lets the popup appear. The frame keeps the pointer, and a
  // later Open replaces the popup behind it.
  SimpleTransientPopup* Open(int typeButton) {
    Press(frame_->Control(typeButton));
    RunEventLoopFor(30);
    return frame_->Chooser();
  }
  // True only when the normal and the pressed bitmap both carry the resting picture; passing true
  // to FadePicture gives the one shown during a running fade.
  bool Shows(wxBitmapButton* button, int picture) {
    return SamePixels(button->GetBitmapLabel(), FadePicture(picture, false)) &&
           SamePixels(button->GetBitmapSelected(), FadePicture(picture, false));
  }
};

TEST_F(Chooser, EachPopupOffersItsKindBesideItsButtonAndReplacesTheLast) {
  struct Case {
    int opener;
    bool fadeIn;
  } cases[] = {{ids::LeftFadeInType, true},
               {ids::LeftFadeOutType, false},
               {ids::RightFadeInType, true},
               {ids::RightFadeOutType, false}};
  // A weak reference turns null when its window is destroyed, so the check after the next Open
  // proves the earlier popup is gone and not just hidden. It starts out null, so the first round
  // passes trivially.
  wxWeakRef<SimpleTransientPopup> previous;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    SimpleTransientPopup* popup = Open(c.opener);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FALSE(previous) << "the earlier chooser is still there";
    previous = popup;

    const int offered[3] = {ids::ChooseFlat, c.fadeIn ? ids::ChooseInLinear : ids::ChooseOutLinear,
                            c.fadeIn ? ids::ChooseInKnee : ids::ChooseOutKnee};
    // Flat shares picture 0 between both kinds; fade-ins use 1 and 3, fade-outs 2 and 4.
    const int pictures[3] = {0, c.fadeIn ? 1 : 2, c.fadeIn ? 3 : 4};
    for (int i = 0; i < 3; ++i) {
      wxBitmapButton* button = Button(popup, offered[i]);
      ASSERT_NE(button, nullptr) << offered[i];
      EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), FadePicture(pictures[i], false))) << i;
    }
    // The lookup stays inside the popup, so an id of the other direction must be missing from it
    // altogether.
    const int otherKind[2] = {c.fadeIn ? ids::ChooseOutLinear : ids::ChooseInLinear,
                              c.fadeIn ? ids::ChooseOutKnee : ids::ChooseInKnee};
    for (int id : otherKind) EXPECT_EQ(popup->FindWindow(id), nullptr) << id;
    // The expected place is the button's top left corner in screen coordinates plus 10 each way: a
    // button at (200, 300) puts the popup at (210, 310).
    const wxPoint corner = frame_->Control(c.opener)->ClientToScreen(wxPoint(0, 0));
    EXPECT_EQ(popup->GetScreenPosition(), corner + wxPoint(10, 10));
  }
}

TEST_F(Chooser, AChoiceSetsTheTypeAndTheRestingPictureAndHidesThePopup) {
  // Type and picture number differ: type 2 is picture 3 for a fade-in but 4 for a fade-out. The
  // cases share one frame, so the last one takes the left fade-in from 2 back to flat.
  struct Case {
    int opener, choice, slot, type, picture;
  } cases[] = {{ids::LeftFadeInType, ids::ChooseInLinear, kLeftFadeIn, 1, 1},
               {ids::LeftFadeInType, ids::ChooseInKnee, kLeftFadeIn, 2, 3},
               {ids::LeftFadeOutType, ids::ChooseOutLinear, kLeftFadeOut, 1, 2},
               {ids::RightFadeInType, ids::ChooseInKnee, kRightFadeIn, 2, 3},
               {ids::RightFadeOutType, ids::ChooseOutKnee, kRightFadeOut, 2, 4},
               {ids::LeftFadeInType, ids::ChooseFlat, kLeftFadeIn, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    int before[4];
    // All four types are noted before the choice, so that a choice landing in a wrong slot shows
    // up as well as one that is lost.
    for (int slot = 0; slot < 4; ++slot) before[slot] = frame_->GetFade(slot).type;
    SimpleTransientPopup* popup = Open(c.opener);
    Press(Button(popup, c.choice));
    RunEventLoopFor(30);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(frame_->Chooser(), popup);  // hidden, kept until the next chooser
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(frame_->GetFade(slot).type, slot == c.slot ? c.type : before[slot]) << slot;
    }
    EXPECT_TRUE(Shows(static_cast<wxBitmapButton*>(frame_->Control(c.opener)), c.picture));
  }
}

TEST_F(Chooser, RealClicksChooseAndAClickOutsideChangesNothing) {
  wxUIActionSimulator mouse;
  auto clickOn = [&](wxWindow* w) {
    // Aims inside the control, off its corner, and lets the pointer's move be handled before the
    // button goes down.
    mouse.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(20, 10));
    RunEventLoopFor(50);
    mouse.MouseClick();
    RunEventLoopFor(150);
  };
  clickOn(frame_->Control(ids::RightFadeOutType));
  SimpleTransientPopup* popup = frame_->Chooser();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(RunUntil([&] { return popup->IsShown(); }, 2000));
  clickOn(Button(popup, ids::ChooseOutLinear));
  EXPECT_TRUE(RunUntil([&] { return !popup->IsShown(); }, 2000));
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 1);

  clickOn(frame_->Control(ids::LeftFadeInType));
  // Fetched again because opening a chooser replaces the last one; the old pointer must not be
  // used after that.
  popup = frame_->Chooser();
  ASSERT_TRUE(RunUntil([&] { return popup->IsShown(); }, 2000));
  clickOn(frame_->Control(ids::LeftVolume));
  EXPECT_TRUE(RunUntil([&] { return !popup->IsShown(); }, 2000));
  EXPECT_EQ(frame_->GetFade(kLeftFadeIn).type, 0);
}

// By keyboard alone: Space on the focused type button opens the chooser on the slot's
// own curve, the arrows and Tab move the mark round the three, Enter or Space chooses,
// Escape closes without a change.
TEST_F(Chooser, TheKeyboardOpensMovesChoosesAndCloses) {
  wxUIActionSimulator keys;
  auto* opener = frame_->Control(ids::LeftFadeOutType);
  frame_->Raise();
  keys.MouseMove(frame_->GetScreenRect().GetPosition() + wxPoint(40, 40));  // focus follows
  RunEventLoopFor(100);
  // Each case starts from the type the one before left. The second opens on 1 and goes 2, 0, 2, 0,
  // so Space chooses 0; the last moves from 2 to 0, but Escape keeps 2.
  const struct {
    std::vector<int> keys;
    int type;  // the slot's curve after them
  } cases[] = {
      {{WXK_DOWN, WXK_RETURN}, 1},
      {{WXK_DOWN, WXK_DOWN, WXK_UP, WXK_RIGHT, WXK_SPACE}, 0},  // from 1, round past 2
      {{WXK_TAB, WXK_TAB, WXK_RETURN}, 2},
      {{WXK_DOWN, WXK_ESCAPE}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The key goes to whichever window has the focus, so each round gives it back to the opener
    // and waits until it has arrived.
    opener->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == opener; }, 2000));
    keys.Char(WXK_SPACE);
    SimpleTransientPopup* popup = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
          popup = frame_->Chooser();
          return popup && popup->IsShown();
        },
        2000));
    EXPECT_EQ(popup->Marked(), frame_->GetFade(kLeftFadeOut).type);
    for (int key : c.keys) {
      keys.Char(key);
      RunEventLoopFor(60);
    }
    EXPECT_TRUE(RunUntil([&] { return !popup->IsShown(); }, 2000));
    EXPECT_EQ(frame_->GetFade(kLeftFadeOut).type, c.type);
  }
}

TEST_F(Chooser, AChoiceDuringARunningFadeTakesEffectAtTheNextTick) {
  auto* button = static_cast<wxBitmapButton*>(frame_->Control(ids::LeftFadeInType));
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).type = 1;
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).length = 10000;
  // 1000 lies within the fade's length of 10000, so this step puts the button into its running
  // picture without any audio playing.
  frame_->Decks().At(kLeft).FadeStep(1000, 60000);
  EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), FadePicture(1, true)));

  Press(Button(Open(ids::LeftFadeInType), ids::ChooseInKnee));
  EXPECT_EQ(frame_->GetFade(kLeftFadeIn).type, 2);
  // The choice itself puts the resting picture on the button, even in mid-fade; the next step, at
  // 1100 and still inside the fade, brings back the running one with the new curve.
  EXPECT_TRUE(Shows(button, 3));
  frame_->Decks().At(kLeft).FadeStep(1100, 60000);
  EXPECT_TRUE(SamePixels(button->GetBitmapLabel(), FadePicture(3, true)));
}

}  // namespace
