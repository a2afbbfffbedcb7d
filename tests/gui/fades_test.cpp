// SPDX-License-Identifier: GPL-3.0-or-later
// The window's fade fields and pictures, crossfader, volumes and automatic crossfade,
// driven through its controls and read back from its controls and its rendered output.
// What the fades do is tested on the decks alone (tests/decks).
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/layer.h"
#include "deck_fixture.h"
#include "support/frame_access.h"
#include "support/same_pixels.h"

using testsupport::SamePixels;

namespace {

class Fades : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    frame_ = StartFrame();
  }

  wxComboBox* Field(int id) { return static_cast<wxComboBox*>(frame_->Control(id)); }
  wxString Tip(int id) { return frame_->Control(id)->GetToolTipText(); }

  // An event from a control, carrying its text or value as the toolkit's would.
  void SendFrom(wxWindow* from, wxEventType type, int id, const wxString& text, int value = 0) {
    wxCommandEvent event(type, id);
    event.SetEventObject(from);
    event.SetString(text);
    event.SetInt(value);
    from->GetEventHandler()->ProcessEvent(event);
  }
  void Slide(int id, int value) {
    Slider(id)->SetValue(value);
    SendFrom(Slider(id), wxEVT_SLIDER, id, "", value);
  }
  // A button that no fade has touched yet has only its normal picture.
  bool Shows(int buttonId, int picture, bool active, bool pressedToo = true) {
    auto* button = static_cast<wxBitmapButton*>(frame_->Control(buttonId));
    const wxBitmapBundle expected = FadePicture(picture, active);
    return SamePixels(button->GetBitmapLabel(), expected) &&
           (!pressedToo || SamePixels(button->GetBitmapSelected(), expected));
  }
};

TEST_F(Fades, LengthFieldsStoreWholeSecondsAndPutBackAnythingElse) {
  struct Case {
    int field;
    int slot;
    int deck;
  } fields[] = {{ids::LeftFadeInLength, kLeftFadeIn, kLeft},
                {ids::LeftFadeOutLength, kLeftFadeOut, kLeft},
                {ids::RightFadeInLength, kRightFadeIn, kRight},
                {ids::RightFadeOutLength, kRightFadeOut, kRight}};
  for (const Case& c : fields) {
    SCOPED_TRACE(c.field);
    wxComboBox* field = Field(c.field);
    EXPECT_EQ(field->GetValue(), "0");

    field->SetValue("12");  // not a list item, still taken
    EXPECT_EQ(frame_->GetFade(c.slot).length, 12000);
    field->SetValue("5s");
    EXPECT_EQ(frame_->GetFade(c.slot).length, 12000);
    EXPECT_EQ(field->GetValue(), "12");
    field->SetValue("-3");
    EXPECT_EQ(frame_->GetFade(c.slot).length, -3000);

    // An emptied field waits for the deck's next tick to get the stored value back.
    field->SetValue("");
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(frame_->GetFade(c.slot).length, -3000);
    frame_->RefillEmptyFadeFields(c.deck == kLeft ? kRight : kLeft);
    EXPECT_EQ(field->GetValue(), "");
    frame_->RefillEmptyFadeFields(c.deck);
    EXPECT_EQ(field->GetValue(), "-3");

    // Beyond a day the length is limited, and the field says so.
    field->SetValue("3000000");
    EXPECT_EQ(frame_->GetFade(c.slot).length, 86400000);
    EXPECT_EQ(field->GetValue(), "86400");

    SendFrom(field, wxEVT_COMBOBOX, c.field, "8");
    EXPECT_EQ(frame_->GetFade(c.slot).length, 8000);
    SendFrom(field, wxEVT_COMBOBOX, c.field, "eight");
    EXPECT_EQ(frame_->GetFade(c.slot).length, 8000);
  }
  // Each field wrote only its own slot: all end at 8 s.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->GetFade(slot).length, 8000);
}

// The pictures the decks report reach the four buttons: running, then at rest.
TEST_F(Fades, FadePicturesReachTheirButtons) {
  for (int slot = 0; slot < 4; ++slot) FrameTestAccess::Fade(*frame_, slot).type = 1 + slot % 2;
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).length = 10000;
  frame_->Decks().At(kLeft).FadeStep(100, 60000);
  EXPECT_TRUE(Shows(ids::LeftFadeInType, 1, true));
  EXPECT_TRUE(Shows(ids::LeftFadeOutType, 0, false, false));
  frame_->Decks().ResetFadeTypes();
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->GetFade(slot).type, 0);
  for (int id :
       {ids::LeftFadeInType, ids::LeftFadeOutType, ids::RightFadeInType, ids::RightFadeOutType}) {
    EXPECT_TRUE(Shows(id, 0, false)) << id;
  }
}

TEST_F(Fades, CrossfaderPresetsSliderAndToolTips) {
  ToggleMenu(ids::AutoCrossfade, false);
  const struct {
    int button;
    int value;
    const char* tip;
  } presets[] = {{ids::SetLeft, -50, "Left 100%, Right 0%"},
                 {ids::SetRight, 50, "Left 0%, Right 100%"},
                 {ids::SetCenter, 0, "Left 50%, Right 50%"}};
  for (const auto& p : presets) {
    Click(p.button);
    EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), p.value) << p.button;
    EXPECT_EQ(Tip(ids::Crossfader), p.tip) << p.button;
  }
  Slide(ids::Crossfader, 17);
  EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), 17);
  EXPECT_EQ(Tip(ids::Crossfader), "Left 33%, Right 67%");

  for (auto [value, tip] : {std::pair{255, "100%"}, {128, "50%"}, {2, "1%"}}) {
    Slide(ids::LeftVolume, value);
    EXPECT_EQ(Tip(ids::LeftVolume), tip);
    Slide(ids::RightVolume, value);
    EXPECT_EQ(Tip(ids::RightVolume), tip);
  }

  EXPECT_EQ(Tip(ids::MasterVolume), "100%");  // set once at start-up
  Slide(ids::MasterVolume, 50);
  EXPECT_EQ(Tip(ids::MasterVolume), "50%");
  Slide(ids::MasterVolume, 0);
  EXPECT_EQ(Tip(ids::MasterVolume), "0%");
}

TEST_F(Fades, AutomaticCrossfadeSwapsCrossfaderForFadeGroups) {
  wxToolBar* tools = frame_->GetToolBar();
  auto fadesShown = [&] {
    return frame_->Control(ids::LeftFadeInType)->IsShown() &&
           frame_->Control(ids::RightFadeOutLength)->IsShown();
  };
  auto crossfaderShown = [&] {
    return frame_->Control(ids::Crossfader)->IsShown() && frame_->Control(ids::SetLeft)->IsShown();
  };

  Slider(ids::Crossfader)->SetValue(-30);
  ToggleMenu(ids::AutoCrossfade, true);
  EXPECT_TRUE(fadesShown());
  EXPECT_FALSE(crossfaderShown());
  EXPECT_TRUE(tools->GetToolState(ids::ToolAutoCrossfade));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolAutoCrossfade), "Auto crossfade OFF (Ctrl-A)");
  EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), 0);  // nothing plays: centre

  ToggleTool(ids::ToolAutoCrossfade, false);
  EXPECT_FALSE(fadesShown());
  EXPECT_TRUE(crossfaderShown());
  EXPECT_FALSE(frame_->IsChecked(ids::AutoCrossfade));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolAutoCrossfade), "Auto crossfade ON (Ctrl-A)");

  // Player mode: neither group, no fade types, the crossfader at full left.
  frame_->SetMixerMode(false);
  for (int slot = 0; slot < 4; ++slot) FrameTestAccess::Fade(*frame_, slot).type = 2;
  frame_->SetAutoCrossfade(true);
  EXPECT_FALSE(fadesShown());
  EXPECT_FALSE(crossfaderShown());
  EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), -50);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->GetFade(slot).type, 0);
  EXPECT_TRUE(frame_->IsChecked(ids::AutoCrossfade));
}

TEST_F(Fades, MasterVolumeShowsAndHidesFromMenuAndTool) {
  wxToolBar* tools = frame_->GetToolBar();
  ToggleMenu(ids::ShowMasterVolume, false);
  EXPECT_FALSE(frame_->Control(ids::MasterVolume)->IsShown());
  EXPECT_FALSE(tools->GetToolState(ids::ToolMasterVolume));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolMasterVolume), "Show master volume (Ctrl-V)");

  ToggleTool(ids::ToolMasterVolume, true);
  EXPECT_TRUE(frame_->Control(ids::MasterVolume)->IsShown());
  EXPECT_TRUE(frame_->IsChecked(ids::ShowMasterVolume));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolMasterVolume), "Hide master volume (Ctrl-V)");
}

// The mixed output of a seek from the position slider.
using RenderedFades = RenderedDecks;

// The largest step between two samples of the left side.
double LargestStep(const std::vector<float>& mix) {
  double step = 0;
  for (std::size_t i = 2; i < mix.size(); i += 2) {
    step = std::max(step, static_cast<double>(std::fabs(mix[i] - mix[i - 2])));
  }
  return step;
}

TEST_F(RenderedFades, OneSliderActionSeeksOnceAndTheSeekMakesNoClick) {
  // 442.5 Hz moves its phase by a quarter turn every 100 ms: each seek below leaves the
  // tone at a peak and lands on a zero crossing, where a hard switch steps by the amplitude.
  frame_->Playlist(kLeft)->AddFile(Tone("steady.wav", 8, 442.5));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  std::vector<float> mix = RenderTicking(5);
  const double own = LargestStep(mix);  // the tone's own: 2 pi 442.5 / 44100 * 0.5
  auto slide = [&](int value) {
    Slider(ids::LeftPosition)->SetValue(value);
    Send(ids::LeftPosition, wxEVT_SLIDER);
  };
  slide(4);
  EXPECT_EQ(Row(kLeft, 0)->GetTime(), 4000);
  std::vector<float> more = RenderTicking(3);
  mix.insert(mix.end(), more.begin(), more.end());
  // The toolkit repeats the event when the mouse is let go: no second seek.
  slide(4);
  EXPECT_NEAR(Row(kLeft, 0)->GetTime(), 4300, 30);
  slide(1);  // a new position is a new seek
  EXPECT_EQ(Row(kLeft, 0)->GetTime(), 1000);
  more = RenderTicking(3);
  mix.insert(mix.end(), more.begin(), more.end());
  EXPECT_LT(LargestStep(mix), own * 1.2);
}

}  // namespace
