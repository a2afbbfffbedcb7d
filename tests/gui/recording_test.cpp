// SPDX-License-Identifier: GPL-3.0-or-later
// Recording the mix from the window: the menu item starts and stops it, the light counts,
// the CUE sheet names each track of an automatic mix at the middle of its hand-over, and
// a folder that refuses is said before anything starts.
#include <dirent.h>
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "gui/onair/on_air_control.h"
#include "gui/onair/on_air_lights.h"
#include "rendered_decks.h"

namespace {

std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension) {
  std::vector<std::string> found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > extension.size() &&
          name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        found.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  return found;
}

// The INDEX times of a CUE sheet, in seconds, and its titles.
void ReadCue(const std::string& path, std::vector<double>* times,
             std::vector<std::string>* titles) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    int m = 0, s = 0, f = 0;
    if (std::sscanf(line.c_str(), "    INDEX 01 %d:%d:%d", &m, &s, &f) == 3)
      times->push_back(m * 60 + s + f / 75.0);
    const std::string title = "    TITLE \"";
    if (line.compare(0, title.size(), title) == 0)
      titles->push_back(line.substr(title.size(), line.size() - title.size() - 1));
  }
}

class RecordingWiring : public RenderedDecks {
 protected:
  OnAirControl& OnAir() { return *frame_->OnAir(); }
  std::string Light() { return OnAir().Lights()->RecordingText().utf8_string(); }
  std::string TaggedTone(const std::string& file, const std::string& title, double hz,
                         double seconds = 4) {
    testsupport::ToneSpec spec;
    spec.seconds = seconds;
    spec.frequency = hz;
    spec.title = title;
    spec.artist = "Tester";
    spec.amplitude = 0.3;
    const std::string path = dir_.File(file);
    EXPECT_TRUE(testsupport::MakeTone(path, spec));
    return path;
  }
};

// Three tones in an automatic mix with 2 s fades: the CUE sheet's second and third
// tracks start where the sound's hand-over is half over (from the first sound of the new
// tone to the last of the old one), within 50 ms.
TEST_F(RecordingWiring, TheMenuItemRecordsAnAutomaticMixWithItsTracksAtTheirHandOvers) {
  const double pitches[] = {400, 600, 800};  // whole periods in every 10 ms
  frame_->Playlist(kLeft)->AddFile(TaggedTone("a.wav", "First", pitches[0]));
  frame_->Playlist(kRight)->AddFile(TaggedTone("b.wav", "Second", pitches[1]));
  frame_->Playlist(kLeft)->AddFile(TaggedTone("c.wav", "Third", pitches[2]));
  ToggleMenu(ids::AutoCrossfade, true);
  for (int id : {ids::LeftFadeInLength, ids::LeftFadeOutLength, ids::RightFadeInLength,
                 ids::RightFadeOutLength})
    static_cast<wxComboBox*>(frame_->Control(id))->SetValue("2");
  for (int slot : {kLeftFadeIn, kLeftFadeOut, kRightFadeIn, kRightFadeOut})
    FrameTestAccess::Fade(*frame_, slot).type = 1;
  const std::string folder = dir_.File("recordings");
  OnAir().Settings().folder = folder;

  ToggleMenu(ids::RecordMix, true);
  EXPECT_EQ(Light(), "REC 00:00:00");
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  // Rendered as a device would pull it, no faster than the recording takes it.
  std::vector<float> room;
  for (int second = 0; second < 9; ++second) {
    const std::vector<float> part = Render(1000);
    room.insert(room.end(), part.begin(), part.end());
    const long recorded = static_cast<long>(room.size() / 2 * 1000 / 44100);
    ASSERT_TRUE(testsupport::RunUntil(
        [&] { return OnAir().Recorder().RecordedMs() + 200 >= recorded; }, 5000));
  }
  testsupport::RunEventLoopFor(300);
  EXPECT_EQ(OnAir().Recorder().DroppedBlocks(), 0u);
  EXPECT_EQ(Light().substr(0, 8), "REC 00:0");
  EXPECT_NE(Light(), "REC 00:00:00") << "the light counts";
  Send(ids::RecordMix);
  EXPECT_EQ(Light(), "");
  EXPECT_FALSE(frame_->GetMenuBar()->IsChecked(ids::RecordMix));

  const std::vector<std::string> recordings = FilesIn(folder, ".flac");
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_NE(recordings[0].find("/Zarbel 20"), std::string::npos) << recordings[0];
  std::vector<double> times;
  std::vector<std::string> titles;
  ReadCue(onair::WithExtension(recordings[0], ".cue"), &times, &titles);
  ASSERT_EQ(titles, (std::vector<std::string>{"First", "Second", "Third"}));
  ASSERT_EQ(times.size(), 3u);
  EXPECT_LT(times[0], 0.05);

  // Where the new tone grows louder than the old one, in 10 ms windows of the room's
  // output (the program: the master volume is full): with the same straight fade on both
  // sides, the middle of the hand-over.
  const auto amplitude = [&](std::size_t window, double hz) {
    const std::vector<float> part(room.begin() + static_cast<long>(window * 882),
                                  room.begin() + static_cast<long>((window + 1) * 882));
    return ToneAmplitude(part, hz);
  };
  const std::size_t windows = room.size() / 882;
  std::size_t from = 0;
  for (int i = 1; i < 3; ++i) {
    std::size_t w = from;
    while (w < windows && !(amplitude(w, pitches[i]) > 0.01 &&
                            amplitude(w, pitches[i]) >= amplitude(w, pitches[i - 1])))
      ++w;
    ASSERT_LT(w, windows) << "no hand-over to " << titles[i];
    EXPECT_NEAR(times[i], w / 100.0, 0.05) << titles[i];
    from = w + 1;
  }
}

TEST_F(RecordingWiring, AFolderThatCannotBeWrittenIsSaidAndNothingStarts) {
  std::ofstream(dir_.File("in-the-way")) << "a file, not a folder";
  OnAir().Settings().folder = dir_.File("in-the-way/recordings");
  wxString text;
  testsupport::ExpectDialog(testsupport::AnswerMessageBox(wxID_OK, &text));
  Send(ids::RecordMix);
  testsupport::RunEventLoopFor(100);
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
  EXPECT_NE(text.Find("in-the-way/recordings"), wxNOT_FOUND) << text;
  EXPECT_FALSE(OnAir().Recording());
  EXPECT_FALSE(frame_->GetMenuBar()->IsChecked(ids::RecordMix));
  EXPECT_EQ(Light(), "");
}

// A recording that cannot keep up loses blocks of the program, not the room's sound, and
// says so once.
TEST_F(RecordingWiring, ARecordingThatFallsBehindSaysSoOnce) {
  frame_->Playlist(kLeft)->AddFile(TaggedTone("long.wav", "Long", 400, 12));
  OnAir().Settings().folder = dir_.File("recordings");
  ToggleMenu(ids::RecordMix, true);
  ASSERT_TRUE(OnAir().Recording());
  OnAir().Recorder().HoldForTesting(true);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  wxString text;
  testsupport::ExpectDialog(testsupport::AnswerMessageBox(wxID_OK, &text));
  const std::vector<float> room = Render(8000);  // past what the tap holds
  testsupport::RunEventLoopFor(600);
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
  EXPECT_NE(text.Find("fell behind"), wxNOT_FOUND) << text;
  EXPECT_GT(OnAir().Recorder().DroppedBlocks(), 0u);
  EXPECT_GT(ToneAmplitude(std::vector<float>(room.end() - 8820, room.end()), 400), 0.2)
      << "the room plays on";
  OnAir().Recorder().HoldForTesting(false);
  Render(500);
  testsupport::RunEventLoopFor(600);  // no second message: an unexpected one fails the test
  EXPECT_TRUE(OnAir().Recording());
}

}  // namespace
