// Fades, crossfader, volumes and automatic crossfade, driven through the main window's
// controls and read back from its controls, its state and its rendered output.
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/layer.h"
#include "deck_fixture.h"
#include "rendered_decks.h"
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

TEST_F(Fades, ButtonsShowTheActivePictureWhileTheirFadeRuns) {
  MySoundSource track("missing.mp3", 0, true);
  // Start-up state: every length 0, so nothing fades and the pictures rest.
  frame_->Decks().FadeStep(kLeft, 0, 1000);
  for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(frame_->GetFade(slot).active);
  EXPECT_TRUE(Shows(ids::LeftFadeInType, 0, false, false));

  struct Case {
    int deck;
    int inButton, outButton, in, out;
  } decks[] = {{kLeft, ids::LeftFadeInType, ids::LeftFadeOutType, kLeftFadeIn, kLeftFadeOut},
               {kRight, ids::RightFadeInType, ids::RightFadeOutType, kRightFadeIn, kRightFadeOut}};
  for (const Case& c : decks) {
    SCOPED_TRACE(c.deck);
    FrameTestAccess::Fade(*frame_, c.in).type = 1;
    FrameTestAccess::Fade(*frame_, c.out).type = 2;
    FrameTestAccess::Fade(*frame_, c.in).length = 10000;
    FrameTestAccess::Fade(*frame_, c.out).length = 10000;

    frame_->Decks().FadeStep(SideOf(c.deck), 2500, 60000);  // inside the fade-in only
    EXPECT_TRUE(frame_->GetFade(c.in).active);
    EXPECT_FALSE(frame_->GetFade(c.out).active);
    EXPECT_TRUE(Shows(c.inButton, 1, true));
    EXPECT_TRUE(Shows(c.outButton, 0, false, false));

    frame_->Decks().FadeStep(SideOf(c.deck), 55000, 5000);  // inside the fade-out only
    EXPECT_FALSE(frame_->GetFade(c.in).active);
    EXPECT_TRUE(frame_->GetFade(c.out).active);
    EXPECT_TRUE(Shows(c.inButton, 1, false));
    EXPECT_TRUE(Shows(c.outButton, 4, true));

    frame_->Decks().FadeStep(SideOf(c.deck), 30000, 30000);  // between the two
    EXPECT_FALSE(frame_->GetFade(c.out).active);
    EXPECT_TRUE(Shows(c.outButton, 4, false));
  }
  // The other deck's buttons were left alone by the left deck's steps and the reverse.
  EXPECT_FALSE(frame_->GetFade(kLeftFadeIn).active || frame_->GetFade(kRightFadeIn).active);

  // In player mode the pictures are not touched, though the fade runs.
  frame_->GetMenuBar()->Check(ids::ShowMixer, false);
  frame_->Decks().SetMixerMode(false);
  frame_->Decks().FadeStep(kLeft, 2500, 60000);
  EXPECT_FALSE(frame_->GetFade(kLeftFadeIn).active);
  EXPECT_TRUE(Shows(ids::LeftFadeInType, 1, false));
}

TEST_F(Fades, ResetFadeTypesPutsEverySlotBackToNoFade) {
  for (int slot = 0; slot < 4; ++slot) FrameTestAccess::Fade(*frame_, slot).type = 1 + slot % 2;
  MySoundSource track("missing.mp3", 0, true);
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).length = 10000;
  frame_->Decks().FadeStep(kLeft, 100, 60000);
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
  frame_->GetMenuBar()->Check(ids::ShowMixer, false);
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

TEST_F(Fades, EarlyStartWakesTheOtherDeckOnceLessThanItsFadeInRemains) {
  // Entries that never open: a start fails but still makes the track current.
  for (const char* name : {"l0.mp3", "l1.mp3"}) frame_->Playlist(kLeft)->AddFile(Broken(name));
  for (const char* name : {"r0.mp3", "r1.mp3"}) frame_->Playlist(kRight)->AddFile(Broken(name));
  FrameTestAccess::Fade(*frame_, kRightFadeIn).length = 8000;

  frame_->Decks().EarlyStartStep(kLeft, 7000);  // a right deck that never played is left alone
  EXPECT_EQ(frame_->Decks().Current(kRight), nullptr);

  frame_->Decks().SetCurrent(kRight, Row(kRight, 0));  // played before, now stopped
  frame_->Decks().EarlyStartStep(kLeft, 8000);
  EXPECT_EQ(CurrentRow(kRight), 0);
  EXPECT_FALSE(HasTimer(kRight));
  frame_->Decks().EarlyStartStep(kLeft, 7999);
  EXPECT_EQ(CurrentRow(kRight), 1);
  EXPECT_TRUE(HasTimer(kRight));

  // The right deck wakes a left deck that never played; a fade-in of 0 never does.
  frame_->Decks().EarlyStartStep(kRight, 100);
  EXPECT_EQ(frame_->Decks().Current(kLeft), nullptr);
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).length = 5000;
  frame_->Decks().EarlyStartStep(kRight, 4999);
  EXPECT_EQ(CurrentRow(kLeft), 0);
}

// The mixed output of a crossfade.
using RenderedFades = RenderedDecks;

// The range a curve takes within one tick either side of a position: the fade is
// computed from the position of the last tick, on a table of 101 points.
template <typename Curve>
std::pair<double, double> WithinOneTick(Curve curve, long position) {
  double lo = 2, hi = -1;
  for (long p = position - 100; p <= position + 100; p += 5) {
    lo = std::min(lo, curve(p));
    hi = std::max(hi, curve(p));
  }
  return {lo - 2.0 / 255, hi + 2.0 / 255};
}

TEST_F(RenderedFades, TwoPlaylistsCrossOverAlongTheirCurves) {
  // Outgoing: the right deck, 10 s at 660 Hz, knee fade-out over 5 s. Incoming: the left
  // deck, 440 Hz, linear fade-in over 5 s. Each playlist has a second entry that must not
  // start when the outgoing track ends.
  constexpr double kAmplitude = 0.5;  // MakeTone's peak
  frame_->Playlist(kRight)->AddFile(Tone("out.wav", 10, 660));
  frame_->Playlist(kRight)->AddFile(Tone("out2.wav", 2, 660));
  frame_->Playlist(kLeft)->AddFile(Tone("in.wav", 12, 440));
  frame_->Playlist(kLeft)->AddFile(Tone("in2.wav", 2, 440));
  ToggleMenu(ids::AutoCrossfade, true);
  FrameTestAccess::Fade(*frame_, kRightFadeOut).type = 2;
  FrameTestAccess::Fade(*frame_, kLeftFadeIn).type = 1;
  static_cast<wxComboBox*>(frame_->Control(ids::RightFadeOutLength))->SetValue("5");
  static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeInLength))->SetValue("5");
  MySoundSource* out = Row(kRight, 0);
  MySoundSource* in = Row(kLeft, 0);

  auto knee = [](long r) {
    const double x = std::clamp((5000.0 - static_cast<double>(r)) / 5000, 0.0, 1.0);
    return x <= 0.5 ? 1 - 1.5 * x : 0.5 * (1 - x);
  };
  auto linear = [](long t) { return std::clamp(static_cast<double>(t) / 5000, 0.0, 1.0); };

  ASSERT_TRUE(frame_->Decks().Play(kRight, out));
  long startedAtRemaining = -1;
  double maxStep = 0;
  float previous = 0;
  bool bothRedSeen = false;
  for (int block = 0; block < 125; ++block) {
    SCOPED_TRACE(block);
    // The volumes now set were computed from these positions.
    const bool outPlays = out->IsPlaying();
    const bool inPlays = frame_->Decks().Current(kLeft) == in && in->IsPlaying();
    const long outRemaining = out->GetLength() - out->GetTime();
    const long inTime = inPlays ? in->GetTime() : 0;

    const std::vector<float> mix = Render(100);
    const bool inPlaysAfter = frame_->Decks().Current(kLeft) == in && in->IsPlaying();
    for (std::size_t i = 0; i < mix.size(); i += 2) {
      maxStep = std::max(maxStep, static_cast<double>(std::fabs(mix[i] - previous)));
      previous = mix[i];
    }
    const double outLevel = ToneAmplitude(mix, 660) / kAmplitude;
    const double inLevel = ToneAmplitude(mix, 440) / kAmplitude;

    // A block in which a track starts or ends holds it only in part: not measured.
    if (outPlays && outRemaining >= 100) {
      const auto [lo, hi] = WithinOneTick(knee, outRemaining);
      EXPECT_GE(outLevel, lo) << "outgoing, " << outRemaining << " ms left";
      EXPECT_LE(outLevel, hi) << "outgoing, " << outRemaining << " ms left";
    } else if (!outPlays) {
      EXPECT_LT(outLevel, 0.005) << "nothing of the outgoing deck after its end";
    }
    if (inPlays) {
      const auto [lo, hi] = WithinOneTick(linear, inTime);
      EXPECT_GE(inLevel, lo) << "incoming at " << inTime << " ms";
      EXPECT_LE(inLevel, hi) << "incoming at " << inTime << " ms";
    } else if (!inPlaysAfter) {
      EXPECT_LT(inLevel, 0.005) << "incoming before its start";
    }
    // What the outgoing track had left when the incoming one started.
    if (!inPlays && inPlaysAfter) {
      startedAtRemaining = out->GetLength() - out->GetTime() + in->GetTime();
    }
    bothRedSeen |= frame_->GetFade(kRightFadeOut).active && frame_->GetFade(kLeftFadeIn).active;
  }
  // The incoming track started at the first tick with less than its fade-in left.
  EXPECT_LT(startedAtRemaining, 5000);
  EXPECT_GE(startedAtRemaining, 4850);
  EXPECT_TRUE(bothRedSeen);
  // The outgoing track ended and nothing else started: the incoming one plays on.
  EXPECT_FALSE(out->IsPlaying());
  EXPECT_FALSE(HasTimer(kRight));
  EXPECT_EQ(frame_->Decks().Current(kRight), out);
  EXPECT_EQ(frame_->Decks().Current(kLeft), in);
  EXPECT_TRUE(in->IsPlaying());
  EXPECT_FALSE(frame_->GetFade(kLeftFadeIn).active);  // its fade is over
  // No jump larger than the two tones can make between two samples.
  EXPECT_LT(maxStep, kAmplitude * 2 * M_PI * (440 + 660) / 44100 + 0.01);
}

// Level in dB of one side over a 10 ms window starting at frame `from`.
double WindowDb(const std::vector<float>& mix, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < from + 441; ++i) sum += mix[2 * i] * mix[2 * i];
  return 10 * std::log10(sum / 441 + 1e-20);
}

TEST_F(RenderedFades, AFadeScalesTheDeckLevelWithNoStepAtItsEdges) {
  // Deck slider at 128: every fade rises to the deck's level and falls from it, and
  // between the fades the deck plays at that level. Fades 3 s in and out of a 9 s tone.
  const std::string path = Tone("level.wav", 9);
  ToggleMenu(ids::AutoCrossfade, true);
  Slider(ids::LeftVolume)->SetValue(128);
  Send(ids::LeftVolume, wxEVT_SLIDER);
  const double deckDb = 20 * std::log10(0.5 / std::sqrt(2.0) * 128 / 255);
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    frame_->Playlist(kLeft)->AddFile(path);
    FrameTestAccess::Fade(*frame_, kLeftFadeIn).type = type;
    FrameTestAccess::Fade(*frame_, kLeftFadeOut).type = type;
    static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeInLength))->SetValue("3");
    static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeOutLength))->SetValue("3");
    ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, type)));
    const std::vector<float> mix = RenderTicking(90);
    // Around the end of the fade-in (3 s) and the start of the fade-out (6 s): adjacent
    // 10 ms windows differ by at most 1 dB, and the deck's level holds between them.
    for (double edge : {3.0, 6.0}) {
      SCOPED_TRACE(edge);
      const auto at = static_cast<std::size_t>(edge * 44100);
      for (std::size_t from = at - 13230; from < at + 13230; from += 441) {
        ASSERT_LE(std::fabs(WindowDb(mix, from + 441) - WindowDb(mix, from)), 1.0) << from;
      }
    }
    for (std::size_t from = 3 * 44100 + 4410; from < 6 * 44100 - 4410; from += 441) {
      ASSERT_NEAR(WindowDb(mix, from), deckDb, 0.2) << from;
    }
    // A curved fade begins in silence and ends there.
    if (type != 0) {
      EXPECT_LT(WindowDb(mix, 0), deckDb - 30);
      EXPECT_LT(WindowDb(mix, static_cast<std::size_t>(8.98 * 44100)), deckDb - 20);
    }
    frame_->Decks().Stop(kLeft);
  }
}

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

// A deck ticks about twice a second while nothing moves with time, and every 100 ms from
// a second before its fade-out to the end; a seek into the fade-out is followed at once.
TEST_F(RenderedFades, TicksAreSparseBetweenFadesAndASeekIsFollowedAtOnce) {
  frame_->Playlist(kLeft)->AddFile(Tone("long.wav", 24));
  ToggleMenu(ids::AutoCrossfade, true);
  FrameTestAccess::Fade(*frame_, kLeftFadeOut).type = 1;
  static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeInLength))->SetValue("0");
  static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeOutLength))->SetValue("4");
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Render(500);
  const int before = Ticks(kLeft);
  Render(10000);  // 0.5 s to 10.5 s: read-outs only
  EXPECT_LE(Ticks(kLeft) - before, 22);
  EXPECT_GE(Ticks(kLeft) - before, 10);  // each new second is shown
  EXPECT_EQ(Label(ids::LeftElapsed), "00:10");

  // To 21 s, 3 s before the end, inside the linear fade-out of 4 s. The next
  // planned tick may be most of a second away; the fade must not wait for it.
  Slider(ids::LeftPosition)->SetValue(21);
  Send(ids::LeftPosition, wxEVT_SLIDER);
  Render(150);
  const std::vector<float> mix = Render(100);
  EXPECT_NEAR(ToneAmplitude(mix, 440) / 0.5, 0.71, 0.04);  // 2.85 to 2.75 s left
  const int fading = Ticks(kLeft);
  Render(2000);
  EXPECT_GE(Ticks(kLeft) - fading, 19);  // the fade steps every 100 ms
}

}  // namespace
