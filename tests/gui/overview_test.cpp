// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's track overview: it fills in when the track's measurement arrives, follows the
// position, and a click on it seeks as the position slider does.
#include "gui/widgets/waveform_view.h"
#include "rendered_decks.h"

namespace {

using testsupport::RunUntil;

class Overview : public RenderedDecks {
 protected:
  WaveformView& View(int id) { return *static_cast<WaveformView*>(frame_->Control(id)); }
};

TEST_F(Overview, ShowsTheMeasuredTrackItsPositionAndSeeksWhereClicked) {
  testsupport::ToneSpec spec;
  spec.leadSilence = 1;
  spec.seconds = 4;
  const std::string path = dir_.File("late.wav");
  ASSERT_TRUE(testsupport::MakeTone(path, spec));
  frame_->Playlist(kLeft)->AddFile(path);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  WaveformView& view = View(ids::LeftWaveform);
  EXPECT_EQ(view.Path(), path);
  // Not measured yet: it fills in once the measurement is handed over.
  EXPECT_TRUE(view.Points().empty());
  ASSERT_TRUE(RunUntil([&] { return !view.Points().empty(); }, 10000));
  ASSERT_EQ(view.Points().size(), 500u);  // 5 s of 10 ms windows
  EXPECT_EQ(view.Points()[50], 0);        // the silence before the tone
  EXPECT_GT(view.Points()[300], 50);      // the tone, at -6 dBFS
  EXPECT_TRUE(View(ids::RightWaveform).Points().empty());

  // The deck's ticks move it: where the last one found the track.
  RenderTicking(12);
  EXPECT_GT(view.PositionMs(), 600);
  EXPECT_LE(view.PositionMs(), Row(kLeft, 0)->GetTime() + 30);

  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.m_x = view.XOf(3500);
  view.GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(Slider(ids::LeftPosition)->GetValue(), 3);
  EXPECT_NEAR(Row(kLeft, 0)->GetTime(), 3000, 50);  // the slider seeks in whole seconds
}

}  // namespace
