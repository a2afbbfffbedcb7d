// The window's side of the loudness measurements: the cache across restarts, the settings
// and the row tooltips. What the levels do in a mix is tested on the decks alone.
#include <gtest/gtest.h>
#include <wx/spinctrl.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis_worker.h"
#include "audio/layer.h"
#include "deck_fixture.h"
#include "gui/loudness/loudness_service.h"
#include "gui/loudness/row_tips.h"
#include "support/test_songs.h"

using testsupport::ExpectDialog;
using testsupport::RunUntil;

namespace {

using testsupport::TonePart;

class LevelMatching : public DeckFixture {
 protected:
  analysis::LoudnessService& Loudness() { return FrameTestAccess::Loudness(*frame_); }
  // Waits until every queued measurement is back.
  void WaitForMeasurements() {
    ASSERT_TRUE(RunUntil([&] { return Loudness().Outstanding() == 0; }, 60000));
  }
  std::string Make(const std::string& name, const testsupport::ToneSpec& spec) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(testsupport::MakeTone(path, spec)) << path;
    return path;
  }
};

TEST_F(LevelMatching, MeasurementsSurviveARestartAndACorruptCacheIsRebuilt) {
  const std::string tone = Tone("tone.wav", 1);
  const std::string cache = home_ + "/XDG_CACHE_HOME/zarbel/loudness";
  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Worker().Measured(), 1u);
  EXPECT_NE(frame_->RowTip(kLeft, 0).Find("LUFS"), wxNOT_FOUND);
  CloseFrame();

  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Worker().Measured(), 0u) << "answered from the cache";
  ASSERT_NE(Loudness().Find(tone), nullptr);
  CloseFrame();

  std::ofstream(cache, std::ios::binary | std::ios::trunc)
      << std::string("\x00\xff\x7f\n\t\t\t", 7) << std::string(3000, '%');
  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Worker().Measured(), 1u) << "a corrupt cache is ignored";
  ASSERT_NE(Loudness().Find(tone), nullptr);
  CloseFrame();
  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Worker().Measured(), 0u) << "and written anew";
}

TEST_F(LevelMatching, RowTooltipFollowsTheMeasurementAndTheSettings) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Make("q.wav", TonePart(-30, 440, 0, 1, 0)));
  frame_->Playlist(kLeft)->AddFile(Broken("bad.mp3"));
  EXPECT_NE(frame_->RowTip(kLeft, 0).Find("being measured"), wxNOT_FOUND);
  WaitForMeasurements();
  const wxString tip = frame_->RowTip(kLeft, 0);
  EXPECT_NE(tip.Find("-27."), wxNOT_FOUND) << tip;  // a 440 Hz sine: -30 + 3 - 0.7 LUFS
  EXPECT_NE(tip.Find("plays at +9."), wxNOT_FOUND) << tip;
  EXPECT_NE(frame_->RowTip(kLeft, 1).Find("could not"), wxNOT_FOUND);
  EXPECT_EQ(frame_->RowTip(kLeft, 2), "");

  // The settings dialog shows and stores the switches and the target.
  ExpectDialog([](wxDialog* dialog) {
    auto box = [&](int id) { return static_cast<wxCheckBox*>(dialog->FindWindow(id)); };
    auto* target = static_cast<wxSpinCtrl*>(dialog->FindWindow(ids::SettingTargetLevel));
    EXPECT_TRUE(box(ids::SettingMatchLevels)->GetValue());
    EXPECT_TRUE(box(ids::SettingSkipSilence)->GetValue());
    EXPECT_EQ(target->GetValue(), -18);
    target->SetValue(-23);
    box(ids::SettingSkipSilence)->SetValue(false);
    return wxID_OK;
  });
  Send(ids::Settings);
  EXPECT_EQ(Loudness().settings.targetLufs, -23);
  EXPECT_FALSE(Loudness().settings.silenceAware);
  EXPECT_NE(frame_->RowTip(kLeft, 0).Find("plays at +4."), wxNOT_FOUND);

  // The mouse over a row gives the row area that row's tooltip.
  wxListCtrl* view = List(kLeft);
  wxRect rect;
  ASSERT_TRUE(view->GetItemRect(0, rect));
  wxWindow* rows = RowTips::RowArea(view);
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetEventObject(rows);
  // Item rectangles are the view's; the rows' window starts below the column headers.
  motion.SetPosition(rect.GetPosition() - rows->GetPosition() + wxPoint(5, rect.height / 2));
  rows->GetEventHandler()->ProcessEvent(motion);
  EXPECT_EQ(rows->GetToolTipText(), frame_->RowTip(kLeft, 0));

  // Stored with the session and read back at the next start.
  CloseFrame();
  StartFrame();
  EXPECT_EQ(Loudness().settings.targetLufs, -23);
  EXPECT_FALSE(Loudness().settings.silenceAware);
  EXPECT_TRUE(Loudness().settings.matchLevels);
}

}  // namespace
