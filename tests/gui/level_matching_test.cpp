// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the loudness measurements: the cache across restarts, the settings
// and the row tooltips. What the levels do in a mix is tested on the decks alone.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/config.h>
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
  // The track starts: measured by the urgent worker, perhaps by the background one too.
  EXPECT_GE(Loudness().Decoded(), 1u);
  EXPECT_NE(frame_->RowTip(kLeft, 0).Find("LUFS"), wxNOT_FOUND);
  CloseFrame();

  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Decoded(), 0u) << "answered from the cache";
  ASSERT_NE(Loudness().Find(tone), nullptr);
  CloseFrame();

  std::ofstream(cache, std::ios::binary | std::ios::trunc)
      << std::string("\x00\xff\x7f\n\t\t\t", 7) << std::string(3000, '%');
  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_GE(Loudness().Decoded(), 1u) << "a corrupt cache is ignored";
  ASSERT_NE(Loudness().Find(tone), nullptr);
  CloseFrame();
  StartFrame({tone});
  WaitForMeasurements();
  EXPECT_EQ(Loudness().Decoded(), 0u) << "and written anew";
}

// What the cache file holds is known as soon as the measurements start, before any
// result has been collected; a file changed since is not taken from it. A track about to
// start is measured by the urgent worker, not the background one.
TEST_F(LevelMatching, ACachedMeasurementIsKnownAtOnceAndATrackAboutToStartIsMeasuredFirst) {
  const std::string tone = Tone("tone.wav", 1), other = Tone("other.wav", 1);
  const std::string cache = dir_.File("loudness");
  {
    analysis::LoudnessService first(cache);
    first.Request(tone);
    ASSERT_TRUE(RunUntil([&] { return first.Outstanding() == 0; }, 60000));
  }
  {
    analysis::LoudnessService second(cache);
    ASSERT_NE(second.Find(tone), nullptr) << "no event was handled since it was made";
    EXPECT_EQ(second.StateOf(tone), analysis::MeasureState::Done);
    second.RequestFirst(other);
    ASSERT_TRUE(RunUntil([&] { return second.Outstanding() == 0; }, 60000));
    EXPECT_NE(second.Find(other), nullptr);
    EXPECT_EQ(second.Worker().Measured(), 0u) << "not the background worker";
  }
  std::ofstream(tone, std::ios::binary | std::ios::app) << "changed";
  analysis::LoudnessService third(cache);
  EXPECT_EQ(third.Find(tone), nullptr) << "the file changed since it was measured";
  EXPECT_NE(third.Find(other), nullptr) << "the urgent measurement was kept in the file";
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
    auto* mixPoint = static_cast<wxChoice*>(dialog->FindWindow(ids::SettingMixPoint));
    EXPECT_EQ(mixPoint->GetSelection(), 1) << "at the last sound";
    EXPECT_EQ(target->GetValue(), -18);
    target->SetValue(-23);
    mixPoint->SetSelection(2);
    return wxID_OK;
  });
  Send(ids::Settings);
  EXPECT_EQ(Loudness().settings.targetLufs, -23);
  EXPECT_EQ(Loudness().settings.mixPoint, analysis::MixPoint::kOutro);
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
  EXPECT_EQ(Loudness().settings.mixPoint, analysis::MixPoint::kOutro);
  EXPECT_TRUE(Loudness().settings.matchLevels);

  // A session stored before the mix point had only the on/off switch of the hand-over at
  // the last sound: it keeps its meaning.
  for (const long silenceAware : {0L, 1L}) {
    CloseFrame();
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteEntry("/MainFrame/mixpoint");
    config->Write("/MainFrame/silenceaware", silenceAware);
    config->Flush();
    StartFrame();
    EXPECT_EQ(Loudness().settings.mixPoint,
              silenceAware ? analysis::MixPoint::kLastSound : analysis::MixPoint::kEnd);
  }
}

}  // namespace

namespace {

// The position slider marks where the deck hands over, as the mix point says, while
// automatic crossfade is on; the mark leaves the slider's size as it was.
TEST_F(LevelMatching, PositionSliderMarksTheHandOverAndKeepsItsSize) {
  const std::string tone = Make("tail.wav", TonePart(-10, 440, 0, 3, 4));  // sound to 3 s of 7
  StartFrame();
  wxSlider* slider = frame_->GetDeck(kLeft).widgets().position;
  const wxSize size = slider->GetSize(), best = slider->GetBestSize();
  frame_->Playlist(kLeft)->AddFile(tone);
  WaitForMeasurements();
  ToggleMenu(ids::AutoCrossfade, true);
  const Deck& deck = frame_->GetDeck(kLeft);
  Click(ids::LeftPlay);
  ASSERT_TRUE(frame_->Decks().At(kLeft).Plays());
  const struct {
    analysis::MixPoint point;
    int second;
  } cases[] = {{analysis::MixPoint::kLastSound, 3}, {analysis::MixPoint::kEnd, 7}};
  for (const auto& c : cases) {
    Loudness().settings.mixPoint = c.point;
    frame_->LevelSettingsChanged();
    Tick(kLeft);
    EXPECT_EQ(deck.handOverMark, c.second);
  }
  testsupport::RunEventLoopFor(100);
  EXPECT_EQ(slider->GetSize(), size);
  EXPECT_EQ(slider->GetBestSize(), best);
  ToggleMenu(ids::AutoCrossfade, false);
  Tick(kLeft);
  EXPECT_EQ(deck.handOverMark, -1) << "no hand-over without automatic crossfade";
  Click(ids::LeftStop);
  EXPECT_EQ(deck.handOverMark, -1);
}

}  // namespace
