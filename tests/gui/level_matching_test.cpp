// Level matching and the silence-aware hand-over, heard through the main window's decks
// in an offline render; the measurements' cache across restarts; settings and tooltips.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <wx/spinctrl.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_worker.h"
#include "analysis/loudness_service.h"
#include "analysis/row_tips.h"
#include "audio/layer.h"
#include "deck_fixture.h"
#include "support/test_songs.h"

using testsupport::ExpectDialog;
using testsupport::RunUntil;

namespace {

// A sine of `rmsDb` dBFS RMS on both sides, between silences.
testsupport::ToneSpec TonePart(double rmsDb, double frequency, double lead, double body,
                               double trail) {
  testsupport::ToneSpec spec;
  spec.amplitude = std::pow(10.0, rmsDb / 20) * std::sqrt(2.0);
  spec.frequency = frequency;
  spec.seconds = body;
  spec.leadSilence = lead;
  spec.trailSilence = trail;
  return spec;
}

double Db(double ratio) { return 20 * std::log10(ratio); }

class LevelMatching : public DeckFixture {
 protected:
  void TearDown() override {
    DeckFixture::TearDown();
    zarbel::audio::UseOfflineOutput(false);
  }
  void StartOffline() {
    zarbel::audio::UseOfflineOutput(true);
    StartFrame();
  }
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
  // Renders `seconds` 100 ms at a time, the decks ticking as their timers would;
  // `onBlock` sees each block.
  std::vector<float> RenderWithTicks(
      double seconds, const std::function<void(const std::vector<float>&)>& onBlock = {}) {
    std::vector<float> all;
    for (int block = 0; block < seconds * 10; ++block) {
      const std::vector<float> mix = Render(100);
      if (onBlock) onBlock(mix);
      all.insert(all.end(), mix.begin(), mix.end());
    }
    return all;
  }
};

// Runs of one tone in a mix: 10 ms windows above -70 dBFS, told apart by their pitch
// (windows with more than 5 upward zero crossings, 550 Hz and above, are "high").
struct SoundRun {
  bool high;
  double startS, endS, rmsDb;
};
std::vector<SoundRun> SoundRuns(const std::vector<float>& mix) {
  const std::size_t window = 441;
  std::vector<int> kind;  // 0 quiet, 1 low, 2 high
  for (std::size_t at = 0; at + window <= mix.size() / 2; at += window) {
    double sum = 0;
    int crossings = 0;
    for (std::size_t i = at; i < at + window; ++i) {
      sum += mix[2 * i] * mix[2 * i];
      if (i > at && mix[2 * (i - 1)] < 0 && mix[2 * i] >= 0) ++crossings;
    }
    const bool sound = std::sqrt(sum / window) > std::pow(10.0, -70.0 / 20);
    kind.push_back(!sound ? 0 : crossings > 5 ? 2 : 1);
  }
  std::vector<SoundRun> runs;
  for (std::size_t i = 0; i < kind.size();) {
    std::size_t j = i;
    while (j < kind.size() && kind[j] == kind[i]) ++j;
    if (kind[i] != 0 && j - i > 2) {
      // The level of the middle half of the run, away from its edges.
      const std::size_t from = (i + (j - i) / 4) * window, to = (j - (j - i) / 4) * window;
      double sum = 0;
      for (std::size_t k = from; k < to; ++k) sum += mix[2 * k] * mix[2 * k];
      runs.push_back({kind[i] == 2, i * 0.01, j * 0.01, Db(std::sqrt(sum / (to - from)))});
    }
    i = j;
  }
  return runs;
}

TEST_F(LevelMatching, AutomaticCrossfadeMatchesLevelsAndSkipsTheSilenceBetweenTracks) {
  struct Case {
    bool on;
    double levelDifference, gapS, gapTolerance;
  } cases[] = {
      {true, 0, 0.15, 0.15},    // bodies within 1 dB, under 0.3 s apart
      {false, 24, 8.05, 0.25},  // each at its own level, both silences heard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on ? "switches on" : "switches off");
    StartOffline();
    Loudness().settings.matchLevels = Loudness().settings.silenceAware = c.on;
    frame_->LevelSettingsChanged();
    // Outgoing on the right deck: loud, 6 s of silence after it. Incoming on the left
    // deck: quiet, 2 s of silence before it. Fade lengths stay at 0.
    frame_->Playlist(kRight)->AddFile(Make("loud.wav", TonePart(-6, 440, 0, 3, 6)));
    frame_->Playlist(kLeft)->AddFile(Make("quiet.wav", TonePart(-30, 660, 2, 3, 0)));
    ToggleMenu(ids::AutoCrossfade, true);
    WaitForMeasurements();

    ASSERT_TRUE(frame_->Decks().Play(kRight, Row(kRight, 0)));
    const std::vector<SoundRun> runs = SoundRuns(RenderWithTicks(c.on ? 8 : 15));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].high);
    EXPECT_TRUE(runs[1].high);
    EXPECT_NEAR(runs[0].endS - runs[0].startS, 3, 0.05);
    EXPECT_NEAR(runs[1].endS - runs[1].startS, 3, 0.05);
    EXPECT_NEAR(runs[1].startS - runs[0].endS, c.gapS, c.gapTolerance);
    EXPECT_NEAR(runs[0].rmsDb - runs[1].rmsDb, c.levelDifference, 1);
    if (c.on) {
      EXPECT_NEAR(runs[1].rmsDb, -18 - 3 + 0.7, 1) << "both at the target";
    }
    CloseFrame();
  }
}

// Integrated loudness of interleaved stereo.
double Lufs(const std::vector<float>& stereo) {
  ebur128_state* meter = ebur128_init(2, 44100, EBUR128_MODE_I);
  ebur128_add_frames_float(meter, stereo.data(), stereo.size() / 2);
  double lufs = 0;
  ebur128_loudness_global(meter, &lufs);
  ebur128_destroy(&meter);
  return lufs;
}

TEST_F(LevelMatching, MidiModuleAndMp3ComeOutAtOneLevel) {
  StartOffline();
  const std::string midi = dir_.File("two.mid"), mod = dir_.File("tiny.mod");
  ASSERT_TRUE(testsupport::WriteBytes(midi, testsupport::TwoFluteNotes()));
  ASSERT_TRUE(testsupport::WriteBytes(mod, testsupport::TinyMod(428, 32, 24)));
  const std::string mp3 = Make("quiet.mp3", [] {
    testsupport::ToneSpec spec = TonePart(-42, 550, 0, 3, 0);
    spec.extraArgs = "-b:a 192k";
    return spec;
  }());
  for (const std::string& path : {midi, mod, mp3}) frame_->Playlist(kLeft)->AddFile(path);
  WaitForMeasurements();
  double lowest = 0, highest = -100;
  for (const std::string& path : {midi, mod, mp3}) {
    const analysis::Loudness* known = Loudness().Find(path);
    ASSERT_NE(known, nullptr) << path;
    lowest = std::min(lowest, known->loudnessLufs);
    highest = std::max(highest, known->loudnessLufs);
  }
  EXPECT_GT(highest - lowest, 15) << "the three are far apart as they are";

  // Played in turn on the left deck; each stretch is filed under the track then current.
  std::map<const MySoundSource*, std::vector<float>> heard;
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  RenderWithTicks(12, [&](const std::vector<float>& block) {
    if (const MySoundSource* current = frame_->Decks().Current(kLeft)) {
      std::vector<float>& to = heard[current];
      to.insert(to.end(), block.begin(), block.end());
    }
  });
  ASSERT_EQ(heard.size(), 3u);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(Lufs(heard[Row(kLeft, row)]), -18, 2);
  }
}

TEST_F(LevelMatching, SilentTrackIsSkippedByAutomaticStartsOnly) {
  StartOffline();
  frame_->Playlist(kLeft)->AddFile(Make("silent.wav", TonePart(-200, 440, 0, 2, 0)));
  frame_->Playlist(kLeft)->AddFile(Make("tone.wav", TonePart(-20, 440, 1, 2, 0)));
  WaitForMeasurements();
  ASSERT_TRUE(Loudness().Find(Row(kLeft, 0)->GetPath())->silent);

  EXPECT_FALSE(frame_->Decks().Play(kLeft, Row(kLeft, 0), true));
  EXPECT_EQ(CurrentRow(kLeft), 0);
  Tick(kLeft);  // the deck moves on as from a track that cannot be played
  EXPECT_EQ(CurrentRow(kLeft), 1);
  EXPECT_TRUE(Row(kLeft, 1)->IsPlaying());
  EXPECT_NEAR(Row(kLeft, 1)->GetTime(), 1000, 30) << "started at its first sound";

  frame_->Decks().Stop(kLeft);
  EXPECT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0))) << "played by hand all the same";
  EXPECT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 1)));
  EXPECT_EQ(Row(kLeft, 1)->GetTime(), 0) << "a manual Play starts at 0";
}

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
  motion.SetPosition(rect.GetPosition() + wxPoint(5, rect.height / 2));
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
