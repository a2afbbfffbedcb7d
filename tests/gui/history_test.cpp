// SPDX-License-Identifier: GPL-3.0-or-later
// The history in the window: the decks' reports reach the day's file, rows that played
// look so until a save, the History window lists the plays and exports them, and a
// folder that cannot be written is said once while playing goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gui/history/history_window.h"
#include "history/csv.h"
#include "history/history_files.h"
#include "rendered_decks.h"
#include "rules/playlist/m3u.h"

namespace {

const wxColour kGrey(128, 128, 128);
const wxColour kRed(255, 0, 0);

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HistoryWiring : public RenderedDecks {
 protected:
  // Two one-second tones on the left, one on the right, mixed automatically from the left.
  void PlayThrough() {
    frame_->Playlist(kLeft)->AddFile(Tone("l0.wav", 1));
    frame_->Playlist(kLeft)->AddFile(Tone("l1.wav", 1));
    frame_->Playlist(kRight)->AddFile(Tone("r0.wav", 1, 660));
    frame_->SetAutoCrossfade(true);
    ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  }
  wxColour Colour(int deck, int row) { return List(deck)->GetItemTextColour(row); }
  bool LooksPlayed(int deck, int row) { return Colour(deck, row) == kGrey; }
};

TEST_F(HistoryWiring, PlaysAreRecordedShownAsPlayedListedAndExported) {
  PlayThrough();
  Render(1500);  // the first left track has ended, the right one plays
  ASSERT_TRUE(frame_->Decks().At(kRight).Plays());
  EXPECT_TRUE(LooksPlayed(kLeft, 0));
  EXPECT_FALSE(LooksPlayed(kLeft, 1));
  EXPECT_EQ(Colour(kRight, 0), kRed);  // the playing look wins
  Render(3000);
  EXPECT_TRUE(LooksPlayed(kRight, 0));
  EXPECT_TRUE(LooksPlayed(kLeft, 1));

  HistoryWindow window(frame_, history::HistoryFolder());
  ASSERT_EQ(window.Days().size(), 1u);
  ASSERT_EQ(window.Rows().size(), 3u);
  EXPECT_EQ(window.Plays()->GetItemCount(), 3);
  // Every column, the path last, is in view at the dialog's first size.
  int columnsWidth = 0;
  for (int c = 0; c < window.Plays()->GetColumnCount(); ++c)
    columnsWidth += window.Plays()->GetColumnWidth(c);
  EXPECT_LE(columnsWidth, window.Plays()->GetClientSize().GetWidth());
  const std::vector<std::string> started = {"by hand", "automatic", "automatic"};
  const std::vector<std::string> files = {"l0.wav", "r0.wav", "l1.wav"};
  for (std::size_t i = 0; i < 3; ++i) {
    const history::HistoryRow& row = window.Rows()[i];
    EXPECT_EQ(row[history::kStarted], started[i]) << i;
    EXPECT_EQ(row[history::kEnded], "to its end") << i;
    EXPECT_EQ(row[history::kPath], dir_.File(files[i])) << i;
    EXPECT_EQ(row[history::kLength], "1.0") << i;
  }

  ASSERT_TRUE(window.ExportTo(dir_.File("plays.m3u8"), true));
  const std::vector<M3uEntry> entries =
      ReadM3u(ReadFile(dir_.File("plays.m3u8")), dir_.File("plays.m3u8"));
  ASSERT_EQ(entries.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(entries[i].path, dir_.File(files[i]));
  ASSERT_TRUE(window.ExportTo(dir_.File("plays.csv"), false));
  EXPECT_EQ(history::ParseCsv(ReadFile(dir_.File("plays.csv"))).size(), 4u);

  // A save ends the played look.
  ASSERT_TRUE(frame_->WritePlaylistFile(dir_.File("list.m3u")));
  EXPECT_FALSE(LooksPlayed(kLeft, 0));
  EXPECT_FALSE(LooksPlayed(kLeft, 1));
  EXPECT_FALSE(LooksPlayed(kRight, 0));
}

TEST_F(HistoryWiring, AFolderThatCannotBeWrittenIsSaidOnceAndPlayingGoesOn) {
  // A plain file where the history's folder would be made.
  std::ofstream(std::string(std::getenv("XDG_DATA_HOME")) + "/zarbel") << "in the way";
  wxString text;
  testsupport::ExpectDialog(testsupport::AnswerMessageBox(wxID_OK, &text));
  PlayThrough();
  Render(4500);
  testsupport::RunEventLoopFor(100);  // the notice comes after the decks' step
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
  EXPECT_NE(text.Find("history"), wxNOT_FOUND) << text;
  // All three played: the mix went on.
  EXPECT_TRUE(LooksPlayed(kLeft, 1));
  EXPECT_TRUE(LooksPlayed(kRight, 0));
}

TEST_F(HistoryWiring, APlayUnderWayWhenTheWindowClosesIsRecordedAsStopped) {
  frame_->Playlist(kLeft)->AddFile(Tone("long.wav", 10));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Render(500);
  CloseFrame();
  const std::vector<history::HistoryRow> rows =
      history::ReadHistoryDay(history::LocalDay(history::WallClock::now()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][history::kPath], dir_.File("long.wav"));
  EXPECT_EQ(rows[0][history::kStarted], "by hand");
  EXPECT_EQ(rows[0][history::kEnded], "stopped");
}

TEST_F(HistoryWiring, ThePlayedLookGoesWithItsEntryWhenRowsMove) {
  frame_->Playlist(kLeft)->AddFile(Tone("l0.wav", 0.5));
  frame_->Playlist(kLeft)->AddFile(Tone("l1.wav", 0.5));
  frame_->Playlist(kLeft)->AddFile(Tone("l2.wav", 0.5));
  frame_->SetAutoCrossfade(false);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Render(1000);  // played to its end; nothing follows without automatic crossfade
  ASSERT_TRUE(LooksPlayed(kLeft, 0));

  Select(kLeft, {0});
  Click(ids::LeftMoveDown);
  EXPECT_FALSE(LooksPlayed(kLeft, 0));
  EXPECT_TRUE(LooksPlayed(kLeft, 1));

  Select(kLeft, {1});
  Click(ids::MoveToRight);
  EXPECT_FALSE(LooksPlayed(kLeft, 0));
  EXPECT_FALSE(LooksPlayed(kLeft, 1));
  EXPECT_TRUE(LooksPlayed(kRight, 0));
}

}  // namespace
