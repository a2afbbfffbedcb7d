// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/deck_controls.h"

#include <algorithm>

#include "gui/widgets/ids.h"

namespace {

// Filled by position, so the order must match the fields of DeckControls. All of them are plain
// ints: two swapped entries would still compile and send events to the wrong control.
constexpr DeckControls kDecks[2] = {
    {ids::LeftPlay, ids::LeftStop, ids::LeftPosition, ids::LeftElapsed, ids::LeftLength,
     ids::LeftRemaining, ids::LeftFadeInType, ids::LeftFadeInLength, ids::LeftFadeOutType,
     ids::LeftFadeOutLength, ids::LeftAdd, ids::LeftRemove, ids::LeftVolume, ids::LeftSort,
     ids::LeftMoveUp, ids::LeftMoveDown, ids::MoveToRight, ids::LeftList, ids::LeftTimer},
    {ids::RightPlay, ids::RightStop, ids::RightPosition, ids::RightElapsed, ids::RightLength,
     ids::RightRemaining, ids::RightFadeInType, ids::RightFadeInLength, ids::RightFadeOutType,
     ids::RightFadeOutLength, ids::RightAdd, ids::RightRemove, ids::RightVolume, ids::RightSort,
     ids::RightMoveUp, ids::RightMoveDown, ids::MoveToLeft, ids::RightList, ids::RightTimer},
};

}  // namespace

// A field added to DeckControls must be added here too, or SideOf would count the left deck's new
// identifier as the right deck's.
std::vector<int> AllIds(const DeckControls& d) {
  return {d.play,      d.stop,       d.position,     d.elapsed,     d.length,
          d.remaining, d.fadeInType, d.fadeInLength, d.fadeOutType, d.fadeOutLength,
          d.add,       d.remove,     d.volume,       d.sort,        d.moveUp,
          d.moveDown,  d.moveAcross, d.list,         d.timer};
}

const DeckControls& ControlsOf(int side) { return kDecks[side == kLeft ? 0 : 1]; }

// Membership in the table decides, not the name: MoveToRight gives kLeft, because that button
// belongs to the left deck. SetLeft is in neither table and gives kRight, so preset buttons go
// through CrossfaderMoveOf instead.
Side SideOf(int codeOrId) {
  static const std::vector<int> left = AllIds(kDecks[0]);
  const bool own = std::find(left.begin(), left.end(), codeOrId) != left.end();
  return codeOrId == kLeft || own ? kLeft : kRight;
}

// Side codes and identifiers share one switch, so their values must stay distinct.
CrossfaderMove CrossfaderMoveOf(int code) {
  switch (code) {
    case kLeft:
    case ids::SetLeft:
    case ids::LeftPlay:
      return CrossfaderMove::kToLeft;
    case kRight:
    case ids::SetRight:
    case ids::RightPlay:
      return CrossfaderMove::kToRight;
    case ids::SetCenter:
      return CrossfaderMove::kToCentre;
    default:
      return CrossfaderMove::kStay;
  }
}
