// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mix/next_track.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks which playlist row plays next, first within one deck and then across both after a track
// has ended. Decks are numbered 1 and 2, and side 0 in a pick means that nothing follows. The
// tables run once as written and once with the decks swapped, so neither side may be favoured. The
// last two tests feed picks back in as the current row, as a running mix would, and compare the
// whole order played.
constexpr int L = 1, R = 2;

struct Case {
  const char* what;
  DeckRows left, right;
  bool loop;
  int ended;
  NextPick expected;
};

void ExpectPick(const NextPick& got, const NextPick& expected, const char* what) {
  EXPECT_EQ(got.side, expected.side) << what;
  EXPECT_EQ(got.row, expected.row) << what;
  EXPECT_EQ(got.makesCurrent, expected.makesCurrent) << what;
}

// DeckRows: {selected, current, count}.
TEST(NextOnDeck, FourRulesInOrder) {
  // Order matters: a selection beats the current row, even at the end of the list, and does not
  // become current. Loop mode only counts after the last row, and an empty playlist gives no pick
  // even then.
  const Case cases[] = {
      {"selection wins and leaves the current track", {2, 0, 4}, {}, false, 0, {L, 2, false}},
      {"selection wins even after the last row", {1, 3, 4}, {}, false, 0, {L, 1, false}},
      {"no current track: first row becomes current", {-1, -1, 3}, {}, false, 0, {L, 0, true}},
      {"no current track, empty playlist: none", {-1, -1, 0}, {}, true, 0, {}},
      {"row after the current one", {-1, 1, 3}, {}, false, 0, {L, 2, false}},
      {"after the last row: none", {-1, 2, 3}, {}, false, 0, {}},
      {"after the last row in loop mode: first row", {-1, 2, 3}, {}, true, 0, {L, 0, true}},
      {"a single row in loop mode plays again", {-1, 0, 1}, {}, true, 0, {L, 0, true}},
  };
  for (const Case& c : cases) {
    TwoDecks decks{{c.left, c.right}, c.loop};
    ExpectPick(PickNextOnDeck(decks, L), c.expected, c.what);
    // The right deck follows the same rules on its own rows.
    TwoDecks mirrored{{c.right, c.left}, c.loop};
    NextPick expected = c.expected;
    // Only a real pick changes side; side 0 has to stay 0 for the rows that expect none.
    if (expected.side) expected.side = R;
    ExpectPick(PickNextOnDeck(mirrored, R), expected, c.what);
  }
}

// X is the deck whose track ended (its current row is the ended track); Y the other.
TEST(NextAfterEnd, NineRulesFirstMatchDecides) {
  // X's selection counts only while X still has a row after its current one: {2, 0, 3} picks row
  // 2, but {0, 2, 3} picks nothing. Wrapping to a first row here leaves makesCurrent false, unlike
  // the wrap within a single deck.
  const Case cases[] = {
      {"1: Y's selected row, before anything else", {-1, 0, 3}, {1, 0, 2}, false, L, {R, 1, false}},
      {"1: even when Y has no current track", {-1, 0, 3}, {1, -1, 2}, false, L, {R, 1, false}},
      {"2: Y never played: Y's first row, now current",
       {-1, 0, 3},
       {-1, -1, 2},
       false,
       L,
       {R, 0, true}},
      {"3: Y empty: X goes on to its next row", {-1, 0, 3}, {-1, -1, 0}, false, L, {L, 1, false}},
      {"3: X's own selection counts through X's rules",
       {2, 0, 3},
       {-1, -1, 0},
       false,
       L,
       {L, 2, false}},
      {"4: Y empty, X at its end, no loop: none", {-1, 2, 3}, {-1, -1, 0}, false, L, {}},
      {"4: X's selection does not count at its end", {0, 2, 3}, {-1, -1, 0}, false, L, {}},
      {"5: Y empty, X at its end, loop: X's first row",
       {-1, 2, 3},
       {-1, -1, 0},
       true,
       L,
       {L, 0, false}},
      {"6: Y goes on to its next row", {-1, 0, 3}, {-1, 0, 2}, false, L, {R, 1, false}},
      {"7: Y used up, X goes on", {-1, 0, 3}, {-1, 1, 2}, false, L, {L, 1, false}},
      {"8: both used up, no loop: none", {-1, 2, 3}, {-1, 1, 2}, false, L, {}},
      {"9: both used up, loop: Y's first row", {-1, 2, 3}, {-1, 1, 2}, true, L, {R, 0, false}},
  };
  for (const Case& c : cases) {
    ExpectPick(PickNextAfterEnd(TwoDecks{{c.left, c.right}, c.loop}, L), c.expected, c.what);
    // The same with the right deck ending: the sides swap.
    NextPick expected = c.expected;
    if (expected.side) expected.side = expected.side == L ? R : L;
    ExpectPick(PickNextAfterEnd(TwoDecks{{c.right, c.left}, c.loop}, R), expected, c.what);
  }
}

TEST(NextAfterEnd, PlayerModeWalksTheLeftPlaylistAndWrapsOnlyInLoopMode) {
  // The right playlist is empty in player mode.
  for (bool loop : {false, true}) {
    std::vector<int> played;
    DeckRows left{-1, 0, 3};
    // Loop mode never runs out of rows, so the step limit ends the walk. From row 0 of 3 it plays
    // 1, 2, 0, 1, 2; without loop it stops after 2.
    for (int step = 0; step < 5; ++step) {
      const NextPick pick = PickNextAfterEnd(TwoDecks{{left, {}}, loop}, L);
      if (pick.side == 0) break;
      EXPECT_EQ(pick.side, L);
      played.push_back(pick.row);
      // The picked row must become the current one before the next pick, or the same row would
      // come up again.
      left.current = pick.row;
    }
    EXPECT_EQ(played, loop ? std::vector<int>({1, 2, 0, 1, 2}) : std::vector<int>({1, 2}))
        << "loop " << loop;
  }
}

TEST(NextAfterEnd, AlternatesBetweenDecksWhileBothHaveRows) {
  // Left has just ended row 0 and right has never played. That gives right 0, left 1, right 1;
  // then both lists are used up and the pick is empty, well before the six steps are over.
  TwoDecks decks{{{-1, 0, 2}, {-1, -1, 2}}, false};
  int ended = L;
  std::vector<std::pair<int, int>> played;
  for (int step = 0; step < 6; ++step) {
    const NextPick pick = PickNextAfterEnd(decks, ended);
    if (pick.side == 0) break;
    played.emplace_back(pick.side, pick.row);
    // Sides count from 1 but the deck array from 0. The break above keeps side 0 from reaching
    // this index.
    decks.deck[pick.side - 1].current = pick.row;
    ended = pick.side;
  }
  EXPECT_EQ(played, (std::vector<std::pair<int, int>>{{R, 0}, {L, 1}, {R, 1}}));
}

}  // namespace
