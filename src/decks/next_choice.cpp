// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/next_choice.h"

#include "audio/decoder.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "decks/watchdog.h"
#include "rules/files/file_stamp.h"

TwoDecks NextChoice::Describe() const {
  TwoDecks decks;
  for (Side side : {kLeft, kRight}) {
    DeckRows& rows = decks.deck[side - 1];
    rows.selected = wiring_.playlists.FirstSelected(side);
    // A current track moved into the other playlist has no row on its own deck. The row
    // that took a removed current track's place comes next: the rules see the row before
    // it (none before the first row, where they begin at the first row).
    const DeckPlayer& d = deck(side);
    MySoundSource* current = d.Current();
    rows.current = wiring_.playlists.Holds(side, current)
                       ? current->listIndex - (d.CurrentIsNext() ? 1 : 0)
                       : -1;
    rows.count = wiring_.playlists.Count(side);
  }
  decks.loop = modes_.loop;
  return decks;
}

MySoundSource* NextChoice::ApplyPick(const NextPick& pick) {
  if (pick.side == 0) return nullptr;
  const Side side = PickedSide(pick);
  MySoundSource* track = wiring_.playlists.At(side, pick.row);
  if (pick.makesCurrent) deck(side).SetCurrent(track);
  return track;
}

template <typename PickFn>
NextPick NextChoice::PassOverUnplayable(PickFn pick, bool apply) const {
  TwoDecks rows = Describe();
  NextPick next = pick(rows);
  // Each row is passed over at most once; in loop mode the choice would come round again.
  for (int left = rows.deck[0].count + rows.deck[1].count; next.side != 0; --left) {
    MySoundSource* track = wiring_.playlists.At(PickedSide(next), next.row);
    if (!track || !track->unplayable) return next;
    if (left == 0) break;  // every row is unplayable
    if (FileStamp(track->GetPath()) != track->unplayableStamp) {
      if (!apply) return next;
      track->unplayable = false;  // the file is back, or another one took its place
      wiring_.view.RowUnplayable(PickedSide(next), next.row, false);
      return next;
    }
    // As if it had been played: the rows after it come next.
    DeckRows& deckRows = rows.deck[next.side - 1];
    if (deckRows.selected == next.row) deckRows.selected = -1;
    deckRows.current = next.row;
    next = pick(rows);
  }
  return {};
}

MySoundSource* NextChoice::NextOnDeck(Side side) {
  return ApplyPick(
      PassOverUnplayable([side](const TwoDecks& rows) { return PickNextOnDeck(rows, side); }));
}

MySoundSource* NextChoice::NextAfterEnd(Side ended, Side* nextSide) {
  const NextPick pick =
      PassOverUnplayable([ended](const TwoDecks& rows) { return PickNextAfterEnd(rows, ended); });
  *nextSide = PickedSide(pick);
  return ApplyPick(pick);
}

int NextChoice::Peek(Side side, bool after) const {
  auto pick = [side, after](const TwoDecks& rows) {
    return after ? PickNextAfterEnd(rows, side) : PickNextOnDeck(rows, side);
  };
  return PassOverUnplayable(pick, false).side;
}

const char* NextChoice::FileFailure(MySoundSource* track) {
  return FileFailureReason(track->GetPath());
}

void NextChoice::MarkUnplayable(MySoundSource* track) {
  // Songs and CD tracks read no file of their own that could come back.
  if (track->IsCdTrack()) return;
  track->unplayable = true;
  track->unplayableStamp = FileStamp(track->GetPath());
  for (Side list : {kLeft, kRight}) {
    if (wiring_.playlists.Holds(list, track))
      wiring_.view.RowUnplayable(list, track->listIndex, true);
  }
}
