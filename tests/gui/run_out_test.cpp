// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the run-out read-outs and of the stop-after mark: the key, the mark
// in the row, and the mark kept in the saved playlist.
#include <fstream>
#include <iterator>

#include "deck_fixture.h"

using testsupport::RunEventLoopFor;
using testsupport::RunUntil;

namespace {

class RunOutWindow : public DeckFixture {};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RunOutWindow, StopAfterKeyMarksTheRowAndTheMarkSurvivesSaveAndReload) {
  StartFrame();
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    frame_->Playlist(kLeft)->AddFile(Broken(name));
  Select(kLeft, {1});
  Send(ids::StopAfter);  // Ctrl+E
  EXPECT_FALSE(Row(kLeft, 0)->stopAfter);
  EXPECT_TRUE(Row(kLeft, 1)->stopAfter);
  EXPECT_EQ(List(kLeft)->GetItemText(1), "b.mp3  [stop after]");
  EXPECT_TRUE(frame_->Modified());

  const std::string file = dir_.File("marked.m3u");
  ASSERT_TRUE(frame_->WritePlaylistFile(file));
  EXPECT_NE(FileText(file).find("#ZARBEL-STOPAFTER\n#EXTINF:0," + Row(kLeft, 1)->GetPath()),
            std::string::npos);
  CloseFrame();
  StartFrame();
  ASSERT_TRUE(frame_->ReadPlaylistFile(file, true));
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 3);
  EXPECT_TRUE(Row(kLeft, 1)->stopAfter);
  EXPECT_FALSE(Row(kLeft, 2)->stopAfter);
  EXPECT_EQ(List(kLeft)->GetItemText(1), "b.mp3  [stop after]");

  // The key again takes the mark off; the file then reads as one never marked.
  Select(kLeft, {1});
  Send(ids::StopAfter);
  EXPECT_FALSE(Row(kLeft, 1)->stopAfter);
  EXPECT_EQ(List(kLeft)->GetItemText(1), "b.mp3");
  const std::string plain = dir_.File("plain.m3u");
  ASSERT_TRUE(frame_->WritePlaylistFile(plain));
  EXPECT_EQ(FileText(plain).find("ZARBEL"), std::string::npos);
}

TEST_F(RunOutWindow, CountdownAndEndTimesShowWhatTheDecksPlan) {
  StartFrame();
  EXPECT_EQ(Label(ids::Countdown), "--:--");
  ToggleMenu(ids::AutoCrossfade, true);
  frame_->Playlist(kLeft)->AddFile(Tone("l.wav", 5.0));
  frame_->Playlist(kRight)->AddFile(Tone("r.wav", 3.0, 660));
  ASSERT_TRUE(RunUntil([&] { return Label(ids::RightEnds).rfind("Right ends ", 0) == 0; }, 2000));
  Click(ids::LeftPlay);
  // L to its end in 5 s, then R: the mix ends 8 s from now.
  EXPECT_EQ(Label(ids::Countdown), "00:05");
  EXPECT_EQ(Label(ids::LeftEnds).rfind("Left ends ", 0), 0u) << Label(ids::LeftEnds);
  Click(ids::LeftStop);
  EXPECT_EQ(Label(ids::Countdown), "--:--");
}

// Standing still, a playlist's end time moves with the clock, before any play and after a
// stop; nothing wakes the window for it while a deck plays or no list has an end time.
TEST_F(RunOutWindow, EndTimesMoveWithTheClockWhileNothingPlays) {
  StartFrame();
  RunEventLoopFor(50);
  EXPECT_FALSE(FrameTestAccess::EndTimesClockRuns(*frame_));  // both lists empty
  frame_->Playlist(kLeft)->AddFile(Tone("l.wav", 5.0));
  ASSERT_TRUE(RunUntil([&] { return Label(ids::LeftEnds).rfind("Left ends ", 0) == 0; }, 2000));
  const auto moves = [&] {
    const std::string before = Label(ids::LeftEnds);
    return RunUntil([&] { return Label(ids::LeftEnds) != before; }, 2500);
  };
  EXPECT_TRUE(moves());
  Click(ids::LeftPlay);
  EXPECT_FALSE(FrameTestAccess::EndTimesClockRuns(*frame_));  // the deck's ticks show it
  Click(ids::LeftStop);
  EXPECT_TRUE(FrameTestAccess::EndTimesClockRuns(*frame_));
  EXPECT_TRUE(moves());
  EXPECT_EQ(Label(ids::LeftEnds).rfind("Left ends ", 0), 0u) << Label(ids::LeftEnds);
}

}  // namespace
