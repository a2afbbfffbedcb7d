// SPDX-License-Identifier: GPL-3.0-or-later
// What follows a track's end in each mode: player mode walks the left playlist (and wraps
// in loop mode), automatic crossfade alternates the decks and steps over a row that does
// not open, mixer mode without it stops the deck.
#include <fstream>

#include "decks_fixture.h"

namespace deckstest {
namespace {

using Starts = std::vector<std::string>;

// The starts reported, in order.
Starts StartsOf(const RecordedEvents& events) {
  Starts starts;
  for (const std::string& line : events.reports) {
    if (line.rfind("start ", 0) == 0) starts.push_back(line.substr(6));
  }
  return starts;
}

TEST_F(Decks, PlayerModeWalksTheLeftPlaylistAndWrapsInLoopMode) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "no loop");
    ClearRows(0);
    events_.reports.clear();
    decks_.SetMixerMode(false);
    decks_.SetLoop(loop);
    decks_.SetAutoCrossfade(true);
    for (int i = 0; i < 3; ++i)
      Add(kLeft, Tone("t" + std::to_string(i) + ".wav", 0.6, 300 + 100 * i));
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
    Render(loop ? 2500 : 3000);
    const Starts starts = StartsOf(events_);
    if (loop) {
      ASSERT_GE(starts.size(), 4u);
      EXPECT_EQ(Starts(starts.begin(), starts.begin() + 4),
                (Starts{"L by hand t0.wav", "L automatic t1.wav", "L automatic t2.wav",
                        "L automatic t0.wav"}));
      decks_.Stop(kLeft);
    } else {
      EXPECT_EQ(starts, (Starts{"L by hand t0.wav", "L automatic t1.wav", "L automatic t2.wav"}));
      EXPECT_FALSE(decks_.At(kLeft).Ticks());
      EXPECT_EQ(decks_.At(kLeft).Current(), Row(kLeft, 2));
    }
  }
}

TEST_F(Decks, EndingTrackHandsOverToTheOtherDeckWithAutomaticCrossfade) {
  decks_.SetAutoCrossfade(true);
  for (int i = 0; i < 2; ++i) {
    Add(kLeft, Tone("l" + std::to_string(i) + ".wav", 0.6));
    Add(kRight, Tone("r" + std::to_string(i) + ".wav", 0.6, 660));
  }
  const std::string broken = dir_.File("r2.mp3");
  std::ofstream(broken) << "this is not audio\n";
  Add(kRight, broken);  // tried, and failed at its start
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(5000);
  EXPECT_EQ(StartsOf(events_),
            (Starts{"L by hand l0.wav", "R automatic r0.wav", "L automatic l1.wav",
                    "R automatic r1.wav", "R automatic r2.mp3"}));
  // The row that does not open fails at its start, and the mix ends there.
  EXPECT_EQ(events_.reports.back().rfind("end R failed", 0), 0u) << events_.reports.back();
  EXPECT_FALSE(decks_.At(kLeft).Ticks());
  EXPECT_FALSE(decks_.At(kRight).Ticks());
  EXPECT_EQ(decks_.At(kRight).Current(), Row(kRight, 2));
}

// Removes rows as the window does: each deck hears of the entry and of the row after it
// that stays, then the rows go.
void RemoveRow(Decks& t, Side side, int row) {
  auto& list = t.lists_.rows[Index(side)];
  MySoundSource* next = row + 1 < static_cast<int>(list.size()) ? list[row + 1].get() : nullptr;
  t.decks_.EntryGoes(list[row].get(), next);
  list.erase(list.begin() + row);
  t.lists_.Renumber();
}

// The playing row goes while the other deck fades in: the row that followed it plays next
// on its deck, wherever the removed row stood.
TEST_F(Decks, RemovingThePlayingRowLeavesTheRowAfterItNextOnItsDeck) {
  struct Case {
    const char* name;
    int removed;  // the left row playing when it goes
    Starts starts;
  };
  const Case cases[] = {
      {"first row", 0, {"L by hand a1.wav", "R automatic b2.wav", "L automatic a3.wav"}},
      {"middle row", 1, {"L by hand a3.wav", "R automatic b2.wav", "L automatic a5.wav"}},
  };
  decks_.SetAutoCrossfade(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRows(0);
    ClearRows(1);
    events_.reports.clear();
    for (int i : {1, 3, 5}) Add(kLeft, Tone("a" + std::to_string(i) + ".wav", 2, 300 + 50 * i));
    for (int i : {2, 4}) Add(kRight, Tone("b" + std::to_string(i) + ".wav", 2, 600 + 50 * i));
    for (Side side : {kLeft, kRight}) {
      Fade(side, true) = {1, 500, false};
      Fade(side, false) = {1, 500, false};
    }
    ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, c.removed)));
    Render(1700);  // the right deck fades in over the last half second
    ASSERT_TRUE(decks_.At(kRight).Plays());
    ASSERT_TRUE(decks_.At(kLeft).Plays());
    RemoveRow(*this, kLeft, c.removed);
    Render(2000);
    const Starts starts = StartsOf(events_);
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(Starts(starts.begin(), starts.begin() + 3), c.starts);
    decks_.Stop(kLeft);
    decks_.Stop(kRight);
  }
}

TEST_F(Decks, EndingTrackStopsTheDeckInMixerModeWithoutAutomaticCrossfade) {
  decks_.SetAutoCrossfade(false);
  Add(kLeft, Tone("l0.wav", 0.5));
  Add(kLeft, Tone("l1.wav", 0.5));
  Add(kRight, Tone("r0.wav", 0.5));
  ASSERT_TRUE(decks_.Play(kLeft, Row(kLeft, 0)));
  Render(2000);
  EXPECT_EQ(StartsOf(events_), (Starts{"L by hand l0.wav"}));
  EXPECT_FALSE(decks_.At(kLeft).Ticks());
  EXPECT_EQ(decks_.At(kRight).Current(), nullptr);
}

}  // namespace
}  // namespace deckstest
