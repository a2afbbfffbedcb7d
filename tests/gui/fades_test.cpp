// Fades, crossfader, volumes and automatic crossfade, driven through the main window's
// controls and read back from its controls and state.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/toolbar.h>

#include <string>

#include "app/frame.h"
#include "audio/sound_source.h"
#include "support/gui_harness.h"
#include "support/same_pixels.h"
#include "ui/ids.h"
#include "ui/pictures.h"

using testsupport::GuiTest;
using testsupport::SamePixels;

namespace {

class Fades : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    frame_ = StartFrame();
  }

  wxComboBox* Field(int id) { return static_cast<wxComboBox*>(frame_->Control(id)); }
  wxSlider* Slider(int id) { return static_cast<wxSlider*>(frame_->Control(id)); }
  wxString Tip(int id) { return frame_->Control(id)->GetToolTipText(); }

  void Send(wxWindow* from, wxEventType type, int id, const wxString& text = "", int value = 0) {
    wxCommandEvent event(type, id);
    event.SetEventObject(from);
    event.SetString(text);
    event.SetInt(value);
    from->GetEventHandler()->ProcessEvent(event);
  }
  void Click(int id) { Send(frame_->Control(id), wxEVT_BUTTON, id); }
  void Slide(int id, int value) {
    Slider(id)->SetValue(value);
    Send(Slider(id), wxEVT_SLIDER, id, "", value);
  }
  void MenuToggle(int id, bool on) {
    frame_->GetMenuBar()->Check(id, on);
    Send(frame_, wxEVT_MENU, id, "", on);
  }
  void ToolToggle(int id, bool on) {
    frame_->GetToolBar()->ToggleTool(id, on);
    Send(frame_, wxEVT_MENU, id, "", on);
  }
  // A button that no fade has touched yet has only its normal picture.
  bool Shows(int buttonId, int picture, bool active, bool pressedToo = true) {
    auto* button = static_cast<wxBitmapButton*>(frame_->Control(buttonId));
    const wxBitmap expected = FadePicture(picture, active);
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
    EXPECT_EQ(frame_->m_fadeLength[c.slot], 12000);
    field->SetValue("5s");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], 12000);
    EXPECT_EQ(field->GetValue(), "12");
    field->SetValue("-3");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], -3000);

    // An emptied field waits for the deck's next tick to get the stored value back.
    field->SetValue("");
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], -3000);
    frame_->RefillEmptyFadeFields(c.deck == kLeft ? kRight : kLeft);
    EXPECT_EQ(field->GetValue(), "");
    frame_->RefillEmptyFadeFields(c.deck);
    EXPECT_EQ(field->GetValue(), "-3");

    // Beyond a day the length is limited, and the field says so.
    field->SetValue("3000000");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], 86400000);
    EXPECT_EQ(field->GetValue(), "86400");

    Send(field, wxEVT_COMBOBOX, c.field, "8");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], 8000);
    Send(field, wxEVT_COMBOBOX, c.field, "eight");
    EXPECT_EQ(frame_->m_fadeLength[c.slot], 8000);
  }
  // Each field wrote only its own slot: all end at 8 s.
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->m_fadeLength[slot], 8000);
}

TEST_F(Fades, ButtonsShowTheActivePictureWhileTheirFadeRuns) {
  MySoundSource track("missing.mp3", 0, true);
  // Start-up state: every length 0, so nothing fades and the pictures rest.
  frame_->FadeStep(kLeft, &track, 0, 1000);
  for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(frame_->m_fadeActive[slot]);
  EXPECT_TRUE(Shows(ids::LeftFadeInType, 0, false, false));

  struct Case {
    int deck;
    int inButton, outButton, in, out;
  } decks[] = {{kLeft, ids::LeftFadeInType, ids::LeftFadeOutType, kLeftFadeIn, kLeftFadeOut},
               {kRight, ids::RightFadeInType, ids::RightFadeOutType, kRightFadeIn, kRightFadeOut}};
  for (const Case& c : decks) {
    SCOPED_TRACE(c.deck);
    frame_->m_fadeType[c.in] = 1;
    frame_->m_fadeType[c.out] = 2;
    frame_->m_fadeLength[c.in] = 10000;
    frame_->m_fadeLength[c.out] = 10000;

    frame_->FadeStep(c.deck, &track, 2500, 60000);  // inside the fade-in only
    EXPECT_TRUE(frame_->m_fadeActive[c.in]);
    EXPECT_FALSE(frame_->m_fadeActive[c.out]);
    EXPECT_TRUE(Shows(c.inButton, 1, true));
    EXPECT_TRUE(Shows(c.outButton, 0, false, false));

    frame_->FadeStep(c.deck, &track, 55000, 5000);  // inside the fade-out only
    EXPECT_FALSE(frame_->m_fadeActive[c.in]);
    EXPECT_TRUE(frame_->m_fadeActive[c.out]);
    EXPECT_TRUE(Shows(c.inButton, 1, false));
    EXPECT_TRUE(Shows(c.outButton, 4, true));

    frame_->FadeStep(c.deck, &track, 30000, 30000);  // between the two
    EXPECT_FALSE(frame_->m_fadeActive[c.out]);
    EXPECT_TRUE(Shows(c.outButton, 4, false));
  }
  // The other deck's buttons were left alone by the left deck's steps and the reverse.
  EXPECT_FALSE(frame_->m_fadeActive[kLeftFadeIn] || frame_->m_fadeActive[kRightFadeIn]);

  // In player mode the pictures are not touched, though the fade runs.
  frame_->GetMenuBar()->Check(ids::ShowMixer, false);
  frame_->FadeStep(kLeft, &track, 2500, 60000);
  EXPECT_FALSE(frame_->m_fadeActive[kLeftFadeIn]);
  EXPECT_TRUE(Shows(ids::LeftFadeInType, 1, false));
}

TEST_F(Fades, ResetFadeTypesPutsEverySlotBackToNoFade) {
  for (int slot = 0; slot < 4; ++slot) frame_->m_fadeType[slot] = 1 + slot % 2;
  MySoundSource track("missing.mp3", 0, true);
  frame_->m_fadeLength[kLeftFadeIn] = 10000;
  frame_->FadeStep(kLeft, &track, 100, 60000);
  frame_->ResetFadeTypes();
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->m_fadeType[slot], 0);
  for (int id : {ids::LeftFadeInType, ids::LeftFadeOutType, ids::RightFadeInType,
                 ids::RightFadeOutType}) {
    EXPECT_TRUE(Shows(id, 0, false)) << id;
  }
}

TEST_F(Fades, CrossfaderPresetsSliderAndToolTips) {
  MenuToggle(ids::AutoCrossfade, false);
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
  MenuToggle(ids::AutoCrossfade, true);
  EXPECT_TRUE(fadesShown());
  EXPECT_FALSE(crossfaderShown());
  EXPECT_TRUE(tools->GetToolState(ids::ToolAutoCrossfade));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolAutoCrossfade), "Auto crossfade OFF (Ctrl-A)");
  EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), 0);  // nothing plays: centre

  ToolToggle(ids::ToolAutoCrossfade, false);
  EXPECT_FALSE(fadesShown());
  EXPECT_TRUE(crossfaderShown());
  EXPECT_FALSE(frame_->IsChecked(ids::AutoCrossfade));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolAutoCrossfade), "Auto crossfade ON (Ctrl-A)");

  // Player mode: neither group, no fade types, the crossfader at full left.
  frame_->GetMenuBar()->Check(ids::ShowMixer, false);
  for (int slot = 0; slot < 4; ++slot) frame_->m_fadeType[slot] = 2;
  frame_->SetAutoCrossfade(true);
  EXPECT_FALSE(fadesShown());
  EXPECT_FALSE(crossfaderShown());
  EXPECT_EQ(Slider(ids::Crossfader)->GetValue(), -50);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(frame_->m_fadeType[slot], 0);
  EXPECT_TRUE(frame_->IsChecked(ids::AutoCrossfade));
}

TEST_F(Fades, MasterVolumeShowsAndHidesFromMenuAndTool) {
  wxToolBar* tools = frame_->GetToolBar();
  MenuToggle(ids::ShowMasterVolume, false);
  EXPECT_FALSE(frame_->Control(ids::MasterVolume)->IsShown());
  EXPECT_FALSE(tools->GetToolState(ids::ToolMasterVolume));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolMasterVolume), "Show master volume (Ctrl-V)");

  ToolToggle(ids::ToolMasterVolume, true);
  EXPECT_TRUE(frame_->Control(ids::MasterVolume)->IsShown());
  EXPECT_TRUE(frame_->IsChecked(ids::ShowMasterVolume));
  EXPECT_EQ(tools->GetToolShortHelp(ids::ToolMasterVolume), "Hide master volume (Ctrl-V)");
}

}  // namespace
