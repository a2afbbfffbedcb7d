// SPDX-License-Identifier: GPL-3.0-or-later
// The decks' and the program's level meters in the window: what they read while a deck
// plays, the clip light, and their clock, which runs only while something is heard.
#include <cmath>

#include "gui/frame/meter_clock.h"
#include "gui/widgets/level_meter.h"
#include "rendered_decks.h"

namespace {

class LevelMeters : public RenderedDecks {
 protected:
  LevelMeter& Meter(int id) { return *static_cast<LevelMeter*>(frame_->Control(id)); }
  std::string ToneAt(const std::string& name, double amplitude) {
    testsupport::ToneSpec spec;
    spec.seconds = 4;
    spec.amplitude = amplitude;
    const std::string path = dir_.File(name);
    EXPECT_TRUE(testsupport::MakeTone(path, spec));
    return path;
  }
};

TEST_F(LevelMeters, ADeckAtMinusTwelveReadsSoOnItsMeterAndTheProgramsAndTheClipLightHolds) {
  frame_->Playlist(kLeft)->AddFile(ToneAt("quiet.wav", std::pow(10.0, -12.0 / 20.0)));
  frame_->Playlist(kRight)->AddFile(ToneAt("clipped.wav", 1.0));
  EXPECT_FALSE(frame_->Meters().Running());
  Click(ids::SetLeft);  // the crossfader passes the left deck whole
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  EXPECT_TRUE(frame_->Meters().Running());
  RenderTicking(6);
  frame_->Meters().Read();
  const MeterBallistics& left = Meter(ids::LeftMeter).Shown();
  const MeterBallistics& right = Meter(ids::RightMeter).Shown();
  const MeterBallistics& program = Meter(ids::ProgramMeter).Shown();
  EXPECT_NEAR(left.PeakDb(), -12.0, 0.5);
  EXPECT_NEAR(program.PeakDb(), -12.0, 0.5);
  EXPECT_NEAR(left.RmsDb(), -15.0, 1.0);
  EXPECT_EQ(right.PeakDb(), kMeterFloorDb);
  EXPECT_EQ(right.RmsDb(), kMeterFloorDb);
  EXPECT_FALSE(left.Clip() || right.Clip() || program.Clip());

  // A track at full scale on the other deck lights its light, which stays lit after it
  // stops until it is clicked.
  ASSERT_TRUE(frame_->Decks().Play(kRight, Row(kRight, 0)));
  RenderTicking(4);
  frame_->Meters().Read();
  EXPECT_TRUE(right.Clip());
  EXPECT_FALSE(left.Clip());
  frame_->Decks().Stop(kLeft);
  frame_->Decks().Stop(kRight);
  RenderTicking(2);
  frame_->Meters().Read();
  EXPECT_FALSE(frame_->Meters().Running());  // nothing heard: no more wake-ups
  EXPECT_EQ(right.PeakDb(), kMeterFloorDb);
  EXPECT_TRUE(right.Clip());
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  Meter(ids::RightMeter).GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(right.Clip());
}

}  // namespace
